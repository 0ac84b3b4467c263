#pragma once

#include "manager/devicewindow/alarms/AlarmPaneLinks.h"
#include "manager/devicewindow/events/AlarmMailStart.h"

namespace devicewindow {

class AlarmLegend;
class AlarmTrack;

// The pages of the alarm time line: "<<", "Now" and ">>", the current-time line, the start of
// the pane when a recording starts, and the page the window clock adds. A page change removes
// every box before the engine replays the new page's alarms.
class AlarmPaging {
public:
    AlarmPaging(const AlarmPaneLinks& links, AlarmTrack& track, AlarmLegend& legend);

    void commandPrecClick();
    void commandSuccClick();
    void commandPresentClick();
    // "Now" in one window: the live traces again, then the page of the current time.
    void showPresent();
    void presentTime();
    void updateButtonAndLineCurrentTime();
    void plotAlarmFrame(double absoluteTime);
    void unloadAllAlarms();
    // False, changing nothing, when the engine has no alarm levels.
    bool startAlarms();
    // The clock's steps: the legend title before the clock counts, then the current-time line
    // and, when the current time leaves the last page, a new page.
    void showClockCaption();
    void followCurrentTime();

private:
    void placeCurrentTimeLine(double x);
    void askEngineForPage();
    bool isLastPage() const;

    AlarmPaneLinks links_;
    AlarmTrack& track_;
    AlarmLegend& legend_;
    AlarmMailStart mailStart_;
};

}  // namespace devicewindow
