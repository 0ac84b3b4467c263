#include "manager/scheduler/steps/PlannedRuns.h"

#include "manager/scheduler/ScheduleEntry.h"
#include "platform/time/Clock.h"
#include "platform/timers/TimerHost.h"

#include <QDate>
#include <QTime>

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

QDateTime startOf(const ScheduleEntry& entry)
{
    const shared::SystemTime& start = entry.start;
    return QDateTime(QDate(start.year, start.month, start.day), QTime(start.hour, start.minute, start.second));
}

// The start nearest to the moment: a run's steps come some seconds ahead of its start, while
// its repetitions lie a whole period apart.
QDateTime plannedStart(const ScheduleEntry& entry, const QDateTime& moment)
{
    const QDateTime first = startOf(entry);
    const double period = std::trunc(entry.repeat);
    const qint64 sinceFirst = first.secsTo(moment);
    if (period <= 0.0 || sinceFirst <= 0)
        return first;
    const auto periods = static_cast<qint64>(std::llround(static_cast<double>(sinceFirst) / period));
    return first.addSecs(periods * static_cast<qint64>(period));
}

}  // namespace

PlannedRuns::PlannedRuns(const platform::Clock& clock, platform::TimerHost& timers) : clock_(clock), timers_(timers) {}

PlannedRuns::~PlannedRuns()
{
    for (const auto& [timerId, end] : ends_)
        timers_.stopNamed(stopTimer(timerId));
}

QDateTime PlannedRuns::beginRun(const ScheduleEntry& entry)
{
    failed_.erase(entry.timerId);
    const QDateTime end = plannedStart(entry, clock_.localNow()).addMSecs(std::llround(entry.duration * 1000.0));
    ends_[entry.timerId] = end;
    return end;
}

void PlannedRuns::stopAtPlannedEnd(std::int32_t timerId, std::function<void()> stop)
{
    const auto end = ends_.find(timerId);
    const qint64 wait = end == ends_.end() ? 0 : clock_.localNow().msecsTo(end->second);
    if (wait <= 0) {
        stop();
        return;
    }
    timers_.startNamed(stopTimer(timerId), std::chrono::milliseconds(wait), platform::TimerPrecision::Precise, std::move(stop));
}

}  // namespace scheduler
