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

    explicit AlertTab(QWidget* parent = nullptr);

    void restore(const shell::IniSettings& settings);
    // The alert settings from the controls; corrected values are shown in them too.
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
    void showAutomaticStop(std::int32_t seconds);

    QVBoxLayout* alertBoxPlace_ = nullptr;
    QWidget* alertBoxPanel_ = nullptr;
};

}  // namespace alarms
