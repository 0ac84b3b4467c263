#pragma once

#include <QGroupBox>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace scheduler {

// The scheduler window's add panel: the controls in which the operator composes one planned
// recording, at their places and in their initial states. The panel's behaviour lives in the
// parts that drive these controls.
class FrameAddSchedule final : public QGroupBox {
    Q_OBJECT

public:
    static constexpr int kClosedHeight = 250;

    explicit FrameAddSchedule(QWidget* parent);

    QGroupBox& FrameSerialNumber;
    QComboBox& ComboSerialNumber;
    QGroupBox& FrameStart;
    QCheckBox& CheckStartWithTime;
    QCheckBox& CheckStartWithEvent;
    QLineEdit& TextStartDay;
    QLineEdit& TextStartMonth;
    QLineEdit& TextStartYear;
    QLineEdit& TextStartHour;
    QLineEdit& TextStartMinute;
    QLineEdit& TextStartSecond;
    QPushButton& CommandNow;
    QCheckBox& CheckSetLocalTime;
    QGroupBox& FrameDuration;
    QComboBox& ComboDuration;
    QGroupBox& FrameRepeat;
    QComboBox& ComboRepeat;
    QGroupBox& FrameSave;
    QCheckBox& CheckSavingOnZelvark;
    QCheckBox& CheckSavingOnFile;
    QLabel& LabelAfterSaving;
    QCheckBox& CheckAfterSaving;
    QGroupBox& FrameExportFile;
    QCheckBox& CheckExportTraceFile;
    QCheckBox& CheckExportAlarmFile;
    QGroupBox& FrameImportFile;
    QCheckBox& CheckImportTraceFile;
    QCheckBox& CheckImportAlarmFile;
    QGroupBox& FrameWhenDone;
    QCheckBox& CheckCloseWithEnd;
    QCheckBox& CheckDeleteSchedule;
    QPushButton& CommandUp;
    QPushButton& CommandAddSchedule;

    // Day, month, year, hour, minute and second, in the order the panel reads them.
    std::array<QLineEdit*, 6> startBoxes() const;

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void nameControls();
    void useSmallType();
    void placeFrames();
    void placeStartControls();
    void placeOptionControls();
    void fillLists();
    void setInitialStates();
};

}  // namespace scheduler
