#pragma once

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;

namespace shell {
struct IniSettings;
}

namespace alarms {

// The tab "Alert": the alert itself, its automatic stop, the alert window, the AlertBox and the
// multiple-alarm period, with the rules that enable each part.
class AlertTab final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::int32_t kShortestStop = 10;
    static constexpr std::int32_t kLongestStop = 1800;
    static constexpr std::int32_t kDefaultMultipleSeconds = 2;
    // A multiple-alarm window longer than the longest alert has no use, and keeps the count in range.
    static constexpr std::int32_t kLongestMultipleSeconds = kLongestStop;

    explicit AlertTab(QWidget* parent = nullptr);

    void restore(const shell::IniSettings& settings);
    // Whether both alert times are numbers (or left empty); a time that is not is marked red.
    bool acceptsTimes();
    // The alert settings from the controls, each time brought within its limits; corrected
    // values are shown in them too. Only after acceptsTimes.
    void apply(shell::IniSettings& settings);
    // The AlertBox test panel, built elsewhere, takes its place in the frame "AlertBox" and is
    // enabled by the tab's rules.
    void setAlertBoxPanel(QWidget* panel);

    void CheckEnableAlert_Click();
    void CheckEnableAlertMsg_Click();
    void CheckEnableAlertBox_Click();
    void CheckEnableAlertMultiple_Click();
    void OptionUnitTimeAlert_Click(int index);

    QCheckBox& CheckEnableAlert;
    QRadioButton& OptionUnitSeconds;
    QRadioButton& OptionUnitMinutes;
    QLabel& LabelAutomaticStop;
    QLineEdit& TextAutomaticTime;
    QLabel& LabelUnitTimeAlert;
    QLabel& LabelMaxTime;
    QCheckBox& CheckEnableAlertMsg;
    QGroupBox& FrameAlertBox;
    QCheckBox& CheckEnableAlertBox;
    QCheckBox& CheckEnableAlertMultiple;
    QLabel& LabelTitleMultiple;
    QLineEdit& TextMultipleAlarm;
    QLabel& LabelMultipleAlarm;

private:
    bool alertOn() const;
    void buildLayout();
    void connectHandlers();
    // The "Multiple Alarms" box is unchecked (its handler runs) and disabled.
    void switchOffMultiple();
    std::int32_t automaticStopSeconds();
    std::int32_t multipleAlarmSeconds();
    void showAutomaticStop(std::int32_t seconds);

    QVBoxLayout* alertBoxPlace_ = nullptr;
    QWidget* alertBoxPanel_ = nullptr;
};

}  // namespace alarms
