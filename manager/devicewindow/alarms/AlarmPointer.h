#pragma once

#include "manager/devicewindow/alarms/AlarmPaneLinks.h"

#include <QEvent>
#include <QObject>

#include <cstdint>

class QMouseEvent;
class QTimer;

namespace devicewindow {

class AlarmLegend;
class AlarmPopup;
class AlarmTrack;
struct AlarmBox;

// The pointer on the alarm pane: hovering selects one step of the time line and shows the
// popup (with a box's details over a box), a left click opens the stored traces of the step,
// a right drag moves the time line. Every handler is refused while the pane is rebuilt.
class AlarmPointer final : public QObject {
    Q_OBJECT

public:
    AlarmPointer(const AlarmPaneLinks& links, AlarmTrack& track, AlarmLegend& legend);

    AlarmPopup& PictureInfoAlarm() const { return *popup_; }
    // The seconds from the page start at the visible window's left edge after a drag.
    double viewStart() const { return viewStart_; }
    // Form: background, size, hidden.
    void initPopup();
    void hideAlarmInfo();
    // Takes selection and popup away for good: the run stopped or the window moved.
    void dismiss();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void timeLinePress(const QMouseEvent& event);
    void timeLineMove(const QMouseEvent& event);
    void boxPress(const AlarmBox& box, const QMouseEvent& event);
    void boxMove(const AlarmBox& box, const QMouseEvent& event);
    void hideSelectionAndPopup();
    static bool movesTheWindow(QEvent::Type type);
    bool isPopupAncestor(const QObject* watched) const;
    void watchWindowChain();
    void rightDrag(double x);
    void dragAlarmPage(double x);
    void selectAlarmTime(double x, double y);
    void printAlarmTimeInfo(double t);
    void printAlarmBoxInfo(const AlarmBox& box);
    void openTraces(double t);
    // The recording time of the selected step.
    double selectedTime() const;
    void setCursors(Qt::CursorShape shape);

    AlarmPaneLinks links_;
    AlarmTrack& track_;
    AlarmLegend& legend_;
    QTimer& popupTimer_;
    AlarmPopup* popup_;
    std::int32_t selectedAlarmBox_ = -1;
    double xOld_ = 0;
    double viewStart_ = 0;
};

}  // namespace devicewindow
