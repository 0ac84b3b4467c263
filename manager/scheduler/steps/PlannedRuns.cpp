/*
 * Remembers for each entry when its current run must stop and what the run found, and carries out
 * the stop at that moment. beginRun() comes first and sets the stop moment; stopAtPlannedEnd()
 * then stops at once or arms a timer, whose expiry queues stopArmed(). The number in stopsArmed_
 * lets only the stop armed last go through. For an entry missing from runs_, lookups there answer
 * false, null or 0 and the setters change nothing.
 */
#include "manager/scheduler/steps/PlannedRuns.h"

#include "manager/scheduler/ScheduleEntry.h"
#include "manager/scheduler/steps/StepQueue.h"
#include "platform/time/Clock.h"
#include "platform/timers/TimerHost.h"

#include <chrono>
#include <cmath>
#include <utility>

namespace scheduler {

namespace {

// Names the stop timers among the host's other named timers.
constexpr std::uint64_t kStopTimers = 0x5354'4F50;

platform::TimerHost::Name stopTimer(std::int32_t timerId)
{
    return {kStopTimers, static_cast<std::uint32_t>(timerId)};
}

}  // namespace

PlannedRuns::PlannedRuns(const platform::Clock& clock, platform::TimerHost& timers, StepQueue& queue)
    : clock_(clock), timers_(timers), queue_(queue)
{
}

PlannedRuns::~PlannedRuns()
{
    // Only an entry with a run gets a timer and no run is ever erased, so runs_ covers every timer
    // still armed.
    for (const auto& [timerId, run] : runs_)
        timers_.stopNamed(stopTimer(timerId));
}

QDateTime PlannedRuns::beginRun(const ScheduleEntry& entry, Found found)
{
    failed_.erase(entry.timerId);
    // The duration is in seconds: a start at 10:00:00 with 60.0 gives an end at 10:01:00 and a
    // stop at 10:01:01.
    const QDateTime end = entry.startNearest(clock_.localNow()).addMSecs(std::llround(entry.duration * 1000.0));
    const QDateTime stop = end.addMSecs(kEndMarginMs);
    // Replaces the whole record, so the site and both stop flags of the previous run are reset.
    runs_[entry.timerId] = {stop, found};
    return stop;
}

bool PlannedRuns::acquiredBefore(std::int32_t timerId) const
{
    const auto run = runs_.find(timerId);
    return run != runs_.end() && run->second.found.acquiring;
}

bool PlannedRuns::recordedBefore(std::int32_t timerId) const
{
    const auto run = runs_.find(timerId);
    return run != runs_.end() && run->second.found.recording;
}

void PlannedRuns::setFound(std::int32_t timerId, Found found)
{
    if (const auto run = runs_.find(timerId); run != runs_.end())
        run->second.found = found;
}

QDateTime PlannedRuns::stopMoment(std::int32_t timerId) const
{
    const auto run = runs_.find(timerId);
    return run == runs_.end() ? QDateTime() : run->second.stop;
}

bool PlannedRuns::stopPending(std::int32_t timerId) const
{
    const auto run = runs_.find(timerId);
    return run != runs_.end() && run->second.stopPending;
}

bool PlannedRuns::stops(std::int32_t timerId) const
{
    const auto run = runs_.find(timerId);
    return run != runs_.end() && run->second.stops;
}

void PlannedRuns::noteSite(std::int32_t timerId, std::int32_t site)
{
    if (const auto run = runs_.find(timerId); run != runs_.end())
        run->second.site = site;
}

std::int32_t PlannedRuns::recordedSite(std::int32_t timerId) const
{
    const auto run = runs_.find(timerId);
    return run == runs_.end() ? 0 : run->second.site;
}

void PlannedRuns::stopAtPlannedEnd(std::int32_t timerId, std::function<void()> stop)
{
    const auto run = runs_.find(timerId);
    const qint64 wait = run == runs_.end() ? 0 : clock_.localNow().msecsTo(run->second.stop);
    if (run != runs_.end())
        run->second.stops = true;
    // An unknown run gave a wait of 0 and leaves here, so run is a valid iterator below this
    // branch.
    if (wait <= 0) {
        if (run != runs_.end())
            run->second.stopPending = false;
        stop();
        return;
    }
    run->second.stopPending = true;
    const std::uint64_t armed = ++lastArmed_;
    stopsArmed_[timerId] = armed;
    timers_.startNamed(stopTimer(timerId), std::chrono::milliseconds(wait), platform::TimerPrecision::Precise,
        [this, timerId, armed, stop = std::move(stop)] {
            queue_.carryOut([this, timerId, armed, stop] { stopArmed(timerId, armed, stop); });
        });
}

void PlannedRuns::stopArmed(std::int32_t timerId, std::uint64_t armed, const std::function<void()>& stop)
{
    if (const auto last = stopsArmed_.find(timerId); last == stopsArmed_.end() || last->second != armed)
        return;
    stopsArmed_.erase(timerId);
    // The flag falls before the callback runs, so that stopPending() no longer says the stop is
    // waiting.
    if (const auto due = runs_.find(timerId); due != runs_.end())
        due->second.stopPending = false;
    stop();
}

}  // namespace scheduler
