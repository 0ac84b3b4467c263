/*
 * Turns a window's report into the slot whose chain may go on. A step noted per timer id is taken
 * out when its report comes, and the bridge's current state for that entry must match the one the
 * step implies. Otherwise the answer is -1, so a late report moves nothing on. Entries that joined
 * a clock setting are checked the same way, but are advanced from here.
 */
#include "manager/scheduler/steps/ScheduleWait.h"

#include "manager/scheduler/ModuleSchedule.h"
#include "manager/shell/bridge/BridgeApi.h"
#include "shared/ScheduleFlags.h"
#include "shared/ScheduleSteps.h"

namespace scheduler {

namespace {

namespace F = shared::ScheduleFlags;

// The bridge's states that wait for a report.
constexpr std::uint32_t kNoState = 0;
constexpr std::uint32_t kStarting = 6;
constexpr std::uint32_t kExporting = 11;
constexpr std::uint32_t kClosing = 15;
constexpr std::uint32_t kFinished = 16;

std::uint32_t stateAfterRun(const ScheduleEntry& entry)
{
    return entry.has(F::kCloseAtEnd) ? kClosing : kFinished;
}

}  // namespace

ScheduleWait::ScheduleWait(const ModuleSchedule& module, shell::BridgeApi& bridge) : module_(module), bridge_(bridge) {}

void ScheduleWait::remember(std::int32_t timerId, std::int64_t step)
{
    steps_[timerId] = step;
}

void ScheduleWait::forget(std::int32_t timerId)
{
    steps_.erase(timerId);
}

bool ScheduleWait::awaitsClock(std::int32_t timerId) const
{
    const auto found = steps_.find(timerId);
    return found != steps_.end() && found->second == shared::WEPM_SCHEDULE_SET_CLOCK;
}

void ScheduleWait::joinClock(std::int32_t setterTimerId, std::int32_t timerId)
{
    joined_[setterTimerId].push_back(timerId);
}

std::int32_t ScheduleWait::slotAwaitingReport(std::int32_t timerId)
{
    const auto found = steps_.find(timerId);
    if (found == steps_.end())
        return -1;
    const std::int64_t step = found->second;
    // Consumed before any check, so a second report of the same step returns -1.
    steps_.erase(found);
    // Comes before the setter's own lookup, so the joined entries go on even if the setter's entry
    // has left the table.
    releaseJoined(timerId);
    return slotAwaiting(timerId, step);
}

void ScheduleWait::releaseJoined(std::int32_t setterTimerId)
{
    const auto found = joined_.find(setterTimerId);
    if (found == joined_.end())
        return;
    // Taken out of the map first, so the loop stays valid should readyToNextTimer lead to another
    // joinClock.
    const std::vector<std::int32_t> joined = std::move(found->second);
    joined_.erase(found);
    for (const std::int32_t timerId : joined) {
        if (const std::int32_t slot = slotAwaiting(timerId, shared::WEPM_SCHEDULE_SET_CLOCK); slot >= 0)
            bridge_.readyToNextTimer(slot);
    }
}

std::int32_t ScheduleWait::slotAwaiting(std::int32_t timerId, std::int64_t step) const
{
    const int slot = module_.slotOfTimer(timerId);
    if (slot < 0)
        return -1;
    const std::uint32_t awaited = awaitingState(step, module_.entry(slot));
    // Without the kNoState test, a bridge status of 0 would match a step that awaits no report.
    if (awaited == kNoState || static_cast<std::uint32_t>(bridge_.getStatusSchedule(slot)) != awaited)
        return -1;
    return slot;
}

std::uint32_t ScheduleWait::awaitingState(std::int64_t step, const ScheduleEntry& entry)
{
    switch (step) {
    case shared::WEPM_SCHEDULE_SET_CLOCK:
        return kStarting;
    case shared::WEPM_SCHEDULE_IMPORT_TRACE:
        // With kExportTraces the wait is for 11; without it, 15 if kCloseAtEnd is set, else 16.
        return entry.has(F::kExportTraces) ? kExporting : stateAfterRun(entry);
    case shared::WEPM_SCHEDULE_EXPORT_TRACE:
        return stateAfterRun(entry);
    case shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK:
        return kClosing;
    default:
        return kNoState;
    }
}

}  // namespace scheduler
