#pragma once

#include "shared/ScheduleEntry.h"
#include "usbbridge/schedule/ScheduleTiming.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

namespace platform {
class Clock;
}

namespace bridge {

class DeviceLists;
class ScheduleTimerPort;

// The recording scheduler: up to 64 entries, each with a timer and a small state machine that
// posts WEPM_SCHEDULE (step, slot) at every step for the program to carry out. Everything runs
// on the GUI thread: the exports and scheduleTimerProc, which the timer port's owner calls
// when an entry's timer is due.
class Scheduler {
public:
    static constexpr int kSlots = 64;
    // Starts further ahead wait in state 17 for this long, then look again.
    static constexpr std::uint32_t kLongWaitSeconds = 4'233'600;  // 49 days
    static constexpr std::uint32_t kBeyondLongWait = kLongWaitSeconds + 1;

    using Poster = std::function<void(std::uint32_t message, std::uint32_t wParam, std::int32_t lParam)>;

    struct Parts {
        ScheduleTimerPort& timers;
        Poster post;
        const DeviceLists& lists;
        const ScheduleTiming& timing;
    };

    Scheduler(Parts parts, const platform::Clock& clock);

    void setClock(const platform::Clock& clock);

    // Kills every timer and empties the table (initDLL); killAll alone is for destroyDLL.
    void reset();
    void killAll();

    // Index -1, or that of a slot at or above the entry count, adds the entry; an index of a
    // counted slot replaces its entry.
    std::int16_t setSchedule(shared::ScheduleEntry& entry);
    std::int16_t deleteSchedule(const shared::ScheduleEntry& entry);
    std::int32_t getStatusSchedule(std::int32_t index) const;
    // Does nothing for a slot that holds no counted entry.
    void readyToNextTimer(std::int32_t index);
    // Now plus the whole seconds of the argument, truncated toward zero, held to the years
    // 1601-30827; NaN adds nothing.
    shared::SystemTime addSecond(double seconds) const;

    void scheduleTimerProc(std::uint32_t timerId);

    // Seconds from now to the entry's next start; 0 for a past start without repeat; above
    // 49 days kBeyondLongWait.
    std::uint32_t secondsToNextStart(const shared::ScheduleEntry& entry) const;

    const shared::ScheduleEntry& entry(int slot) const;
    std::uint32_t state(int slot) const;
    std::uint8_t firstPassMark(int slot) const;
    std::uint32_t scheduleCount() const;
    std::uint32_t nextTimerId() const;

private:
    enum State : std::uint32_t {
        kEmpty = 0,
        kSuspended = 1,
        kWaiting = 2,
        kOpening = 3,
        kRecordingClosed = 4,
        kClock = 5,
        kStarting = 6,
        kRecordingBoth = 7,
        kRecordingInstrument = 8,
        kRecordingFile = 9,
        kRecorded = 10,
        kExporting = 11,
        kImporting = 13,
        kClosing = 15,
        kFinished = 16,
        kWaitingLong = 17,
    };

    static bool validSlot(std::int32_t index);
    bool counted(std::int32_t index) const;
    static std::int64_t repeatSeconds(const shared::ScheduleEntry& entry);
    static std::int64_t durationSeconds(const shared::ScheduleEntry& entry);
    static std::chrono::milliseconds seconds(std::int64_t count);
    static std::int64_t ticks(std::chrono::milliseconds span);

    int findScheduleByTimer(std::uint32_t timerId) const;
    void killUnlessOwnedByAnother(std::uint32_t timerId, int slot);
    void killTimers(int slot, std::uint32_t namedTimerId);
    void post(std::uint32_t step, std::int32_t lParam) const;
    void arm(int slot, std::chrono::milliseconds delay);
    std::chrono::milliseconds untilMoment(std::int64_t moment) const;
    std::int64_t plannedMoment(int slot, std::uint32_t state) const;
    std::int64_t nextStartTicks(const shared::ScheduleEntry& entry) const;

    std::int16_t addEntry(shared::ScheduleEntry& entry);
    std::int16_t replaceEntry(const shared::ScheduleEntry& entry);
    void armNextStart(int slot, std::uint32_t t);
    void removeSlot(int slot);
    void moveSlot(int from, int to);

    void runState(int slot);
    void waitingStep(int slot);
    void openingStep(int slot);
    void recordingClosedStep(int slot);
    void startingStep(int slot);
    void recordingStep(int slot, std::uint32_t recordingStepCode);
    void recordingInstrumentStep(int slot);
    void recordedStep(int slot);
    void exportingStep(int slot);
    void importingStep(int slot);
    void closingStep(int slot);
    void finishedStep(int slot);
    void waitingLongStep(int slot);
    void postExports(int slot) const;
    std::uint32_t stateAfterRun(int slot) const;
    std::uint32_t flags(int slot) const;

    Parts parts_;
    const platform::Clock* clock_;
    std::array<shared::ScheduleEntry, kSlots> table_{};
    std::array<std::uint32_t, kSlots> states_{};
    std::array<std::uint8_t, kSlots> firstPassMarks_{};
    // The planned start of each entry's current run, in local ticks: the steps that start and
    // stop its recording are timed from it, whatever the steps before them took.
    std::array<std::int64_t, kSlots> runStarts_{};
    std::uint32_t count_ = 0;
    std::uint32_t nextTimerId_ = 0;
};

}  // namespace bridge
