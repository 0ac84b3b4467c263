#pragma once

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <map>
#include <set>

namespace platform {
class Clock;
class TimerHost;
}

namespace scheduler {

struct ScheduleEntry;

// The planned interval of each entry's current run, by the entry's timer identifier. The
// bridge posts a run's steps ahead of its start and its stop ahead of its end: the recording
// may begin early, but it must reach the planned end, so the stop waits for it. A run that
// could not record is remembered until the entry's next run, so that later steps of the run
// do not claim otherwise.
class PlannedRuns {
public:
    PlannedRuns(const platform::Clock& clock, platform::TimerHost& timers);
    ~PlannedRuns();
    PlannedRuns(const PlannedRuns&) = delete;
    PlannedRuns& operator=(const PlannedRuns&) = delete;

    const platform::Clock& clock() const { return clock_; }

    // A new run of the entry begins, the one whose start (the entry's first, or a repetition of
    // it) lies nearest to now; its planned end, remembered for the entry.
    QDateTime beginRun(const ScheduleEntry& entry);
    // Runs stop at the planned end of the entry's run, at once when that has passed or no run
    // of the entry is known.
    void stopAtPlannedEnd(std::int32_t timerId, std::function<void()> stop);
    bool begun(std::int32_t timerId) const { return ends_.contains(timerId); }

    void markFailed(std::int32_t timerId) { failed_.insert(timerId); }
    bool failed(std::int32_t timerId) const { return failed_.contains(timerId); }

private:
    const platform::Clock& clock_;
    platform::TimerHost& timers_;
    std::map<std::int32_t, QDateTime> ends_;
    std::set<std::int32_t> failed_;
};

}  // namespace scheduler
