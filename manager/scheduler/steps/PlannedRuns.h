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

class StepQueue;
struct ScheduleEntry;

// The planned interval of each entry's current run, by the entry's timer identifier. The
// bridge posts a run's steps ahead of its start and its stop ahead of its end: the recording
// may begin early, but it must reach the planned end, so the stop waits for it. A recording's
// header dates its start in whole seconds, at or before its first sample: the stop comes a
// second past the planned end, so that the file's own times cover the planned interval. A run
// that could not record is remembered until the entry's next run, so that later steps of the
// run do not claim otherwise. A stop whose moment comes is carried out as a step of the queue:
// stops of many entries in one moment run one after another, none inside another's wait.
class PlannedRuns {
public:
    PlannedRuns(const platform::Clock& clock, platform::TimerHost& timers, StepQueue& queue);
    ~PlannedRuns();
    PlannedRuns(const PlannedRuns&) = delete;
    PlannedRuns& operator=(const PlannedRuns&) = delete;

    const platform::Clock& clock() const { return clock_; }

    static constexpr qint64 kEndMarginMs = 1000;

    // What the instrument was doing as a run began.
    struct Found {
        bool acquiring = false;
        // The program already recorded it, into its memory or on file.
        bool recording = false;
    };

    // A new run of the entry begins, the one whose start (the entry's first, or a repetition of
    // it) lies nearest to now, on an instrument doing what was found; the moment its recording
    // is to stop, remembered for the entry.
    QDateTime beginRun(const ScheduleEntry& entry, Found found);
    // Runs stop at the stop moment of the entry's run, at once when that has passed or no run
    // of the entry is known.
    void stopAtPlannedEnd(std::int32_t timerId, std::function<void()> stop);
    bool begun(std::int32_t timerId) const { return runs_.contains(timerId); }
    // The instrument acquired before the run began: the run ends its recording, not the
    // acquisition.
    bool acquiredBefore(std::int32_t timerId) const;
    // The program recorded the instrument before the run began: the run leaves that recording
    // as it found it.
    bool recordedBefore(std::int32_t timerId) const;
    // What the run found when it came to record, or when the recording it found ended before
    // the run's end and the run records the rest of its interval itself.
    void setFound(std::int32_t timerId, Found found);
    // The moment the run's recording is to stop; null when no run of the entry is known.
    QDateTime stopMoment(std::int32_t timerId) const;
    // The run's stop has come: it asks nothing more of the instrument.
    bool stopped(std::int32_t timerId) const { return stops(timerId) && !stopPending(timerId); }
    // The run's stop waits for its moment.
    bool stopPending(std::int32_t timerId) const;
    // The run's stop was asked for: it waits or has come.
    bool stops(std::int32_t timerId) const;
    // The instrument's site the run records into; 0 when not known.
    void noteSite(std::int32_t timerId, std::int32_t site);
    std::int32_t recordedSite(std::int32_t timerId) const;

    void markFailed(std::int32_t timerId) { failed_.insert(timerId); }
    bool failed(std::int32_t timerId) const { return failed_.contains(timerId); }

private:
    void stopArmed(std::int32_t timerId, std::uint64_t armed, const std::function<void()>& stop);

    const platform::Clock& clock_;
    platform::TimerHost& timers_;
    StepQueue& queue_;
    struct Run {
        QDateTime stop;
        Found found;
        bool stopPending = false;
        bool stops = false;
        std::int32_t site = 0;
    };

    std::map<std::int32_t, Run> runs_;
    std::set<std::int32_t> failed_;
    // The stop timer last armed for each entry: a stop held in the queue while a new one
    // replaced its timer is dropped.
    std::map<std::int32_t, std::uint64_t> stopsArmed_;
    std::uint64_t lastArmed_ = 0;
};

}  // namespace scheduler
