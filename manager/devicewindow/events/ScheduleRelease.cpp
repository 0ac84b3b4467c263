#include "manager/devicewindow/events/ScheduleRelease.h"

#include "manager/devicewindow/window/WindowState.h"
#include "manager/shell/bridge/BridgeApi.h"
#include "manager/shell/ports/SchedulePort.h"

namespace devicewindow {

std::int32_t ScheduleRelease::entryFlags() const
{
    return state_.indexSchedule > -1 ? schedule_.scheduleFlags(state_.scheduleTimerId) : 0;
}

void ScheduleRelease::release()
{
    if (state_.indexSchedule <= -1)
        return;
    // The entry may have moved to another slot, or been deleted, since the step began.
    const std::int32_t slot = schedule_.slotAwaitingReport(state_.scheduleTimerId);
    if (slot >= 0)
        bridge_.readyToNextTimer(slot);
    else
        log_(QStringLiteral("Schedule: timer %1 no longer awaits this window").arg(state_.scheduleTimerId));
    state_.indexSchedule = -1;
}

}  // namespace devicewindow
