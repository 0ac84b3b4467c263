/*
 * Builds the alarm pane from its parts and moves the time line so that a given recording time
 * stands at the visible left edge.
 */
#include "manager/devicewindow/alarms/AlarmPane.h"

#include "manager/devicewindow/alarms/AlarmTimeLine.h"
#include "manager/devicewindow/window/DeviceWindowContext.h"
#include "manager/shell/common/HalfEven.h"
#include "manager/shell/settings/DeviceConfig.h"

#include <algorithm>

namespace devicewindow {

// The parts hold references to one another, so rows, legend and track have to be declared before
// the parts that receive them.
AlarmPane::AlarmPane(const AlarmPaneLinks& links)
    : config_(links.config)
    , legend_(links.frameAlarm, links.engine, links.context.setAlarm, links.config, rows_)
    , track_(links, rows_, legend_)
    , paging_(links, track_, legend_)
    , pointer_(links, track_, legend_)
{
}

bool AlarmPane::alignTimeLine(double seconds)
{
    const shell::DeviceConfigBlock3& block = config_().block3;
    AlarmTimeLine& timeLine = track_.PictureAlarm();
    // With a page start of 3600, a scale of 2 seconds per twip and a time of 4200, the time line
    // moves to -300 twips.
    const double left = -(shell::roundHalfEven(seconds - block.alarmPageStart) / block.alarmTimeScale);
    if (-left > timeLine.widthTwips()) {
        timeLine.setLeftTwips(0);
        return false;
    }
    timeLine.setLeftTwips(std::min(left, 0.0));
    return true;
}

}  // namespace devicewindow
