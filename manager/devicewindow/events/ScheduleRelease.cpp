#include "manager/devicewindow/events/ScheduleRelease.h"

#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/shell/bridge/BridgeApi.h"
#include "manager/shell/ports/SchedulePort.h"

namespace devicewindow {

std::int32_t ScheduleRelease::entryFlags() const
{
    const WindowState& state = form_.state();
    return state.indexSchedule > -1 ? form_.context().schedule.scheduleFlags(state.scheduleTimerId) : 0;
}

void ScheduleRelease::release()
{
    WindowState& state = form_.state();
    if (state.indexSchedule <= -1)
        return;
    // The entry may have moved to another slot, or been deleted, since the step began.
    const std::int32_t slot = form_.context().schedule.slotAwaitingReport(state.scheduleTimerId);
    if (slot >= 0)
        form_.context().bridge.readyToNextTimer(slot);
    else
        form_.addLogLine(QStringLiteral("Schedule: timer %1 no longer awaits this window").arg(state.scheduleTimerId));
    state.indexSchedule = -1;
}

}  // namespace devicewindow
