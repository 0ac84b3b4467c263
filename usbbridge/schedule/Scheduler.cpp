/*
 * Runs up to 64 scheduled recordings, each as a state machine in its own slot. setSchedule stores
 * an entry and arms its timer; when the timer fires, scheduleTimerProc finds the slot by timerId
 * and runState performs the step of its state, which picks the next state and posts messages for
 * the program to act on. Some steps arm the next timer themselves, others wait for
 * readyToNextTimer. The entry, state, first-pass mark and run start of a slot sit in parallel
 * arrays and must move together.
 */
#include "usbbridge/schedule/Scheduler.h"

#include "platform/time/Clock.h"
#include "shared/BridgeMessages.h"
#include "shared/ScheduleFlags.h"
#include "shared/ScheduleSteps.h"
#include "usbbridge/clock/LocalTicks.h"
#include "usbbridge/link/DeviceLists.h"
#include "usbbridge/schedule/ScheduleTimerPort.h"

#include <algorithm>
#include <cmath>

namespace bridge {

namespace F = shared::ScheduleFlags;
using shared::ScheduleEntry;

namespace {

// Starts closer than this are too close to prepare for: timers fire this long before a start.
constexpr std::int64_t kLeadSeconds = 20;
// Whole seconds of a period or a duration are kept within a range whose milliseconds fit
// 64 bits; nothing the program makes comes near it.
constexpr double kMaxSeconds = 1e15;
// Goes out as the message parameter when the table is full; kDropped takes the place of a slot for
// an entry that was not stored.
constexpr std::int32_t kTableFull = 64;
constexpr std::int32_t kDropped = -1;
// The two negative results of DeviceLists::findDeviceSlot.
constexpr int kNotListed = -2;
constexpr int kNotHeld = -1;

// The negated test also sends NaN to 0. 0.9 gives 0 and 90.7 gives 90; the cap comes before the
// cast, which is undefined for values that do not fit.
std::int64_t wholeSeconds(double value)
{
    if (!(value > 0))
        return 0;
    return static_cast<std::int64_t>(std::min(value, kMaxSeconds));
}

}  // namespace

// The clock is kept by pointer so that setClock can exchange it; it must outlive its use here.
Scheduler::Scheduler(Parts parts, const platform::Clock& clock) : parts_(std::move(parts)), clock_(&clock) {}

void Scheduler::setClock(const platform::Clock& clock)
{
    clock_ = &clock;
}

void Scheduler::reset()
{
    // Timers go first: ids start again at 0, so an old timer still running could fire for a new
    // entry with the same id.
    killAll();
    table_ = {};
    states_ = {};
    firstPassMarks_ = {};
    runStarts_ = {};
    count_ = 0;
    nextTimerId_ = 0;
}

void Scheduler::killAll()
{
    parts_.timers.killAll();
}

bool Scheduler::validSlot(std::int32_t index)
{
    return index >= 0 && index < kSlots;
}

// Slots from the entry count up hold no entry, at most the bytes a deleted one left behind.
bool Scheduler::counted(std::int32_t index) const
{
    return index >= 0 && static_cast<std::uint32_t>(index) < count_;
}

// A period below one second, or a negative one, is no repeat.
std::int64_t Scheduler::repeatSeconds(const ScheduleEntry& entry)
{
    return wholeSeconds(entry.repeat);
}

std::int64_t Scheduler::durationSeconds(const ScheduleEntry& entry)
{
    // Read out of the packed record first: a reference to the field would be misaligned.
    const double duration = entry.duration;
    // Clamping does not remove a NaN, and casting one to an integer is undefined.
    if (std::isnan(duration))
        return 0;
    return static_cast<std::int64_t>(std::clamp(duration, -kMaxSeconds, kMaxSeconds));
}

std::chrono::milliseconds Scheduler::seconds(std::int64_t count)
{
    // Stays within 64 bits because the callers' counts are capped: 1e15 seconds make 1e18
    // milliseconds.
    return std::chrono::milliseconds(count * 1000);
}

std::int64_t Scheduler::ticks(std::chrono::milliseconds span)
{
    return span.count() * LocalTicks::kPerMillisecond;
}

// Whole seconds to the next start; 0 means that it is due within the second, or has passed without
// a repeat. With a period of 3600, a start 4000 s ago gives 3600 - 400 = 3200. An exact multiple
// such as 7200 s gives a full period, not 0.
std::uint32_t Scheduler::secondsToNextStart(const ScheduleEntry& entry) const
{
    const std::int64_t start = LocalTicks::of(entry.start);
    const std::int64_t now = LocalTicks::of(clock_->localNow());
    std::int64_t t = 0;
    if (start >= now) {
        t = (start - now) / LocalTicks::kPerSecond;
    } else if (const std::int64_t period = repeatSeconds(entry); period > 0) {
        const std::int64_t elapsed = (now - start) / LocalTicks::kPerSecond;
        t = period - elapsed % period;
    }
    return t > kLongWaitSeconds ? kBeyondLongWait : static_cast<std::uint32_t>(t);
}

// Walks upward through all slots, so a live entry is found before the stale copy of its id that a
// deletion may leave in a higher, vacated slot.
int Scheduler::findScheduleByTimer(std::uint32_t timerId) const
{
    for (int slot = 0; slot < kSlots; ++slot) {
        if (table_[static_cast<std::size_t>(slot)].timerId == timerId)
            return slot;
    }
    return -1;
}

// A timer named by a caller's record is killed only when no other counted entry owns it.
void Scheduler::killUnlessOwnedByAnother(std::uint32_t timerId, int slot)
{
    for (int other = 0; counted(other); ++other) {
        if (other != slot && table_[static_cast<std::size_t>(other)].timerId == timerId)
            return;
    }
    parts_.timers.kill(timerId);
}

// The timer of the entry in a counted slot, and the one a caller's record names when that is
// another (the record may be older than the stored copy).
void Scheduler::killTimers(int slot, std::uint32_t namedTimerId)
{
    const std::uint32_t own = table_[static_cast<std::size_t>(slot)].timerId;
    parts_.timers.kill(own);
    if (namedTimerId != own)
        killUnlessOwnedByAnother(namedTimerId, slot);
}

void Scheduler::post(std::uint32_t step, std::int32_t lParam) const
{
    parts_.post(shared::WEPM_SCHEDULE, step, lParam);
}

// A delay that comes out negative arms at once: a moment that has passed.
void Scheduler::arm(int slot, std::chrono::milliseconds delay)
{
    parts_.timers.arm(table_[static_cast<std::size_t>(slot)].timerId, std::max(delay, std::chrono::milliseconds(0)));
}

// Negative for a moment that has passed.
std::chrono::milliseconds Scheduler::untilMoment(std::int64_t moment) const
{
    // Rounded up so that the timer is not due a fraction of a millisecond before the moment.
    return std::chrono::ceil<std::chrono::milliseconds>(LocalTicks::Duration(moment - LocalTicks::of(clock_->localNow())));
}

// When the step of a state is due in a run that keeps to its plan: where the chain of delays
// from the step 20 s ahead of the start puts it when no step before it was held up.
std::int64_t Scheduler::plannedMoment(int slot, std::uint32_t state) const
{
    const ScheduleTiming& timing = parts_.timing;
    // With the default delays and a start at 12:00:00 the chain begins at 11:59:40. Opening falls
    // at 11:59:45, the clock step at 11:59:47 and the starting step at 11:59:50. A recording on
    // the instrument, with or without a file, begins at 11:59:55 and one on file only at 12:00:00.
    const std::int64_t ahead = runStarts_[static_cast<std::size_t>(slot)] - kLeadSeconds * LocalTicks::kPerSecond;
    const std::int64_t starting = ahead + ticks(timing.heldToStart);
    switch (state) {
    case kOpening:
        return ahead + ticks(timing.openWindow);
    case kClock:
        return ahead + ticks(timing.heldToClock);
    case kStarting:
        return starting;
    case kRecordingBoth:
    case kRecordingInstrument:
        return starting + ticks(timing.openWindow);
    case kRecordingFile:
        return starting + ticks(timing.heldToStart);
    default:
        return ahead;
    }
}

// The start that armNextStart arms for: the entry's own, or the next of its repetitions.
std::int64_t Scheduler::nextStartTicks(const ScheduleEntry& entry) const
{
    const std::int64_t start = LocalTicks::of(entry.start);
    const std::int64_t now = LocalTicks::of(clock_->localNow());
    const std::int64_t period = repeatSeconds(entry);
    // Also keeps a zero period away from the modulo below.
    if (start >= now || period == 0)
        return start;
    // Counts from the entry's own start, so repetitions do not drift. An hourly entry from
    // 10:00:00, asked at 11:06:40, has 4000 s elapsed; 4000 - 400 + 3600 = 7200 gives 12:00:00.
    const std::int64_t elapsed = (now - start) / LocalTicks::kPerSecond;
    return LocalTicks::plusWholeSeconds(start, static_cast<double>(elapsed - elapsed % period + period));
}

std::uint32_t Scheduler::flags(int slot) const
{
    return table_[static_cast<std::size_t>(slot)].flags;
}

// An unregistered or unused index adds an entry, the index of a counted slot replaces one, and an
// index outside the table is refused with 0.
std::int16_t Scheduler::setSchedule(ScheduleEntry& entry)
{
    // An index of an unused slot (a stored entry handed over again at start-up, say) names no
    // entry to replace.
    if (entry.index == ScheduleEntry::kUnregistered || (validSlot(entry.index) && !counted(entry.index)))
        return addEntry(entry);
    if (!validSlot(entry.index))
        return 0;
    return replaceEntry(entry);
}

// Writes the slot and timer id into the caller's record before storing it, so that a later replace
// or delete with that record finds its entry. A full table also returns 1 and is reported by
// message only; 0 means that the entry was dropped as expired.
std::int16_t Scheduler::addEntry(ScheduleEntry& entry)
{
    if (count_ >= kSlots) {
        post(shared::WEPM_SCHEDULE_FULL, kTableFull);
        return 1;
    }
    const int slot = static_cast<int>(count_);
    entry.index = slot;
    entry.timerId = nextTimerId_;
    // Stored before the timer is armed, because armNextStart and arm read the entry and its timer
    // id from the table.
    table_[static_cast<std::size_t>(slot)] = entry;
    std::uint32_t& state = states_[static_cast<std::size_t>(slot)];
    firstPassMarks_[static_cast<std::size_t>(slot)] = 0;
    if (entry.flags & F::kSuspended) {
        state = kSuspended;
        post(shared::WEPM_SCHEDULE_SUSPENDED, slot);
    } else if (const std::uint32_t t = secondsToNextStart(entry); t == 0) {
        state = kFinished;
        if (!(entry.flags & F::kKeep)) {
            entry.index = ScheduleEntry::kUnregistered;
            post(shared::WEPM_SCHEDULE_EXPIRED, kDropped);
            return 0;
        }
        post(shared::WEPM_SCHEDULE_END, slot);
    } else {
        armNextStart(slot, t);
    }
    // Raised only here, so a dropped entry uses up neither its slot nor its timer id.
    ++count_;
    // Timer ids are not slots: after adding three entries with ids 0 to 2 and deleting slot 0, the
    // next entry gets slot 2 and id 3.
    ++nextTimerId_;
    return 1;
}

// Unlike addEntry, this finishes an entry that is not run by time, and keeps an expired one in the
// table whether or not it has the keep flag.
std::int16_t Scheduler::replaceEntry(const ScheduleEntry& entry)
{
    const int slot = entry.index;
    // Must precede the overwrite, which loses the stored timer id. The record's own id is then
    // stored and used for arming.
    killTimers(slot, entry.timerId);
    table_[static_cast<std::size_t>(slot)] = entry;
    std::uint32_t& state = states_[static_cast<std::size_t>(slot)];
    if (entry.flags & F::kSuspended) {
        state = kSuspended;
        post(shared::WEPM_SCHEDULE_SUSPENDED, slot);
    } else if (!(entry.flags & F::kByTime)) {
        state = kFinished;
        post(shared::WEPM_SCHEDULE_END, slot);
    } else if (const std::uint32_t t = secondsToNextStart(entry); t == 0) {
        state = kFinished;
        post(shared::WEPM_SCHEDULE_EXPIRED, slot);
    } else {
        armNextStart(slot, t);
    }
    return 1;
}

// t >= 1: arms the timer 20 s before the start, or one period later when the start is too
// close; without a period such an entry has expired.
void Scheduler::armNextStart(int slot, std::uint32_t t)
{
    std::uint32_t& state = states_[static_cast<std::size_t>(slot)];
    // A far start is approached in stages: waitingLongStep works out the remaining time again
    // after each long wait.
    if (t > kLongWaitSeconds) {
        state = kWaitingLong;
        arm(slot, seconds(kLongWaitSeconds));
        post(shared::WEPM_SCHEDULE_READY, slot);
        return;
    }
    state = kWaiting;
    const ScheduleEntry& entry = table_[static_cast<std::size_t>(slot)];
    std::int64_t& runStart = runStarts_[static_cast<std::size_t>(slot)];
    runStart = nextStartTicks(entry);
    if (t > kLeadSeconds) {
        // With t = 90 the timer fires in 70 s, which leaves the lead for opening the window and
        // setting the clock.
        arm(slot, seconds(t - kLeadSeconds));
        post(shared::WEPM_SCHEDULE_READY, slot);
        return;
    }
    const std::int64_t period = repeatSeconds(entry);
    if (period == 0) {
        post(shared::WEPM_SCHEDULE_EXPIRED, slot);
        return;
    }
    // The planned start moves along with the timer, since plannedMoment derives the later steps
    // from it.
    runStart = LocalTicks::plusWholeSeconds(runStart, static_cast<double>(period));
    // With t = 15 and a period of 3600 the timer fires in 3595 s. If period and t together are
    // below 20 s the result is negative and arm fires at once.
    arm(slot, seconds(period + t - kLeadSeconds));
    post(shared::WEPM_SCHEDULE_READY, slot);
}

std::int16_t Scheduler::deleteSchedule(const ScheduleEntry& entry)
{
    if (!counted(entry.index)) {
        // An uncounted index has no entry to remove, but a timer named by the record is still
        // stopped unless a counted entry owns it.
        killUnlessOwnedByAnother(entry.timerId, entry.index);
        return 1;
    }
    // Comes before the removal, which shifts other entries into this slot.
    killTimers(entry.index, entry.timerId);
    removeSlot(entry.index);
    return 1;
}

// Closes the gap by moving later entries down one slot. Running timers need no change because they
// are matched by timerId, but messages posted afterwards carry the new slot numbers.
void Scheduler::removeSlot(int slot)
{
    const int last = static_cast<int>(count_) - 1;
    // Goes upward so that each slot is copied before it is overwritten.
    for (int s = slot; s < last; ++s)
        moveSlot(s + 1, s);
    // The vacated slot keeps its contents but holds no entry any more.
    states_[static_cast<std::size_t>(last)] = kEmpty;
    --count_;
}

void Scheduler::moveSlot(int from, int to)
{
    const auto f = static_cast<std::size_t>(from);
    const auto t = static_cast<std::size_t>(to);
    table_[t] = table_[f];
    // The index has to follow the slot, while the timer id moves along unchanged.
    table_[t].index = to;
    states_[t] = states_[f];
    firstPassMarks_[t] = firstPassMarks_[f];
    runStarts_[t] = runStarts_[f];
}

std::int32_t Scheduler::getStatusSchedule(std::int32_t index) const
{
    return validSlot(index) ? static_cast<std::int32_t>(states_[static_cast<std::size_t>(index)]) : 0;
}

// Continues a run after a step that arms no timer: the clock step, import, export, and an
// instrument recording whose window is to be closed.
void Scheduler::readyToNextTimer(std::int32_t index)
{
    if (counted(index))
        arm(index, parts_.timing.nextStep);
}

shared::SystemTime Scheduler::addSecond(double seconds) const
{
    return LocalTicks::toSystemTime(LocalTicks::plusWholeSeconds(LocalTicks::of(clock_->localNow()), seconds));
}

void Scheduler::scheduleTimerProc(std::uint32_t timerId)
{
    // Killed before the step runs, because the step may arm the same id again.
    parts_.timers.kill(timerId);
    const int slot = findScheduleByTimer(timerId);
    if (slot < 0)
        return;
    ScheduleEntry& entry = table_[static_cast<std::size_t>(slot)];
    std::uint32_t& state = states_[static_cast<std::size_t>(slot)];
    if ((entry.flags & F::kSuspended) || !(entry.flags & F::kByTime)) {
        state = kFinished;
        post(shared::WEPM_SCHEDULE_END, slot);
        return;
    }
    // Only a device missing from the list suspends the entry, and the flag is set in the stored
    // copy. A device that is listed but not held open goes on, and waitingStep plans its opening.
    if (parts_.lists.findDeviceSlot(entry.serial.data()) == kNotListed) {
        entry.flags |= F::kSuspended;
        state = kSuspended;
        post(shared::WEPM_SCHEDULE_SUSPENDED, slot);
        return;
    }
    runState(slot);
}

// States without a case, such as suspended, do nothing when their timer fires.
void Scheduler::runState(int slot)
{
    switch (states_[static_cast<std::size_t>(slot)]) {
    case kWaiting:
        return waitingStep(slot);
    case kOpening:
        return openingStep(slot);
    case kRecordingClosed:
        return recordingClosedStep(slot);
    case kClock:
        // No timer is armed here; the starting step waits for readyToNextTimer.
        states_[static_cast<std::size_t>(slot)] = kStarting;
        return post(shared::WEPM_SCHEDULE_SET_CLOCK, slot);
    case kStarting:
        return startingStep(slot);
    case kRecordingBoth:
        return recordingStep(slot, shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK_AND_FILE);
    case kRecordingInstrument:
        return recordingInstrumentStep(slot);
    case kRecordingFile:
        return recordingStep(slot, shared::WEPM_SCHEDULE_SAVING_ON_FILE);
    case kRecorded:
        return recordedStep(slot);
    case kExporting:
        return exportingStep(slot);
    case kImporting:
        return importingStep(slot);
    case kClosing:
        return closingStep(slot);
    case kFinished:
        return finishedStep(slot);
    case kWaitingLong:
        return waitingLongStep(slot);
    default:
        return;
    }
}

void Scheduler::waitingStep(int slot)
{
    const std::uint32_t f = flags(slot);
    // The mark starts each run at 0 only for entries that close the window while recording;
    // closingStep uses it to tell the first close from the last.
    firstPassMarks_[static_cast<std::size_t>(slot)] = (f & F::kCloseWhileRecording) ? 0 : 1;
    std::uint32_t& state = states_[static_cast<std::size_t>(slot)];
    if (parts_.lists.findDeviceSlot(table_[static_cast<std::size_t>(slot)].serial.data()) == kNotHeld)
        state = kOpening;
    else
        state = (f & F::kSetClock) ? kClock : kStarting;
    // Needs the state chosen above. In a punctual run with the default delays this is 5 s for
    // opening, 7 s for the clock and 10 s for a direct start.
    arm(slot, untilMoment(plannedMoment(slot, state)));
}

void Scheduler::openingStep(int slot)
{
    std::uint32_t& state = states_[static_cast<std::size_t>(slot)];
    state = (flags(slot) & F::kSetClock) ? kClock : kStarting;
    // In a punctual run 2 s remain to the clock step or 5 s to the starting step. A late opening
    // shortens the wait instead of delaying the run.
    arm(slot, untilMoment(plannedMoment(slot, state)));
    post(shared::WEPM_SCHEDULE_OPEN, slot);
}

// The recording has run with the window closed; the window is opened again before the import or
// the end of the run.
void Scheduler::recordingClosedStep(int slot)
{
    states_[static_cast<std::size_t>(slot)] = (flags(slot) & F::kImportTraces) ? kImporting : stateAfterRun(slot);
    arm(slot, parts_.timing.nextStep);
    post(shared::WEPM_SCHEDULE_OPEN, slot);
}

// Posts the duration first, then the file export if there is one, and the start of the acquisition
// last. Without a recording target the state stays as it is and no timer is armed.
void Scheduler::startingStep(int slot)
{
    const std::uint32_t f = flags(slot);
    post(shared::WEPM_SCHEDULE_DURATION_TIME, slot);
    if (f & F::kRecordOnFile)
        post(shared::WEPM_SCHEDULE_EXPORT_TRACE, slot);
    std::uint32_t& state = states_[static_cast<std::size_t>(slot)];
    const bool onInstrument = f & F::kRecordOnInstrument;
    const bool onFile = f & F::kRecordOnFile;
    if (onInstrument || onFile) {
        if (onInstrument)
            state = onFile ? kRecordingBoth : kRecordingInstrument;
        else
            state = kRecordingFile;
        // Behind its plan, the run still gives the acquisition it starts now time to run.
        const std::int64_t soonest = LocalTicks::of(clock_->localNow()) + ticks(parts_.timing.startToSaving);
        // With the default delays an instrument recording is planned 5 s after the starting step.
        // If that step runs 4 s late, only 1 s of the plan is left and the minimum of 3 s applies.
        arm(slot, untilMoment(std::max(plannedMoment(slot, state), soonest)));
    }
    post(shared::WEPM_SCHEDULE_START_ACQUIRE, slot);
}

// The recording starts now and lasts its duration; the step after it comes 3 s after the end
// that the plan gives, however late it started.
void Scheduler::recordingStep(int slot, std::uint32_t recordingStepCode)
{
    std::uint32_t& state = states_[static_cast<std::size_t>(slot)];
    // Read before the state changes, because plannedMoment gives no recording moment for
    // kRecorded.
    const std::int64_t started = plannedMoment(slot, state);
    state = kRecorded;
    // A 600 s recording planned for 11:59:55 whose step runs at 11:59:57 waits -2 + 603 = 601 s,
    // to 12:09:58. The lateness has to stay negative in the sum; arm limits only the total.
    arm(slot, untilMoment(started) + seconds(durationSeconds(table_[static_cast<std::size_t>(slot)]) + 3));
    postExports(slot);
    post(recordingStepCode, slot);
}

void Scheduler::recordingInstrumentStep(int slot)
{
    if (flags(slot) & F::kCloseWhileRecording) {
        // Arms no timer and posts no exports: the closing step follows once readyToNextTimer is
        // called.
        states_[static_cast<std::size_t>(slot)] = kClosing;
        post(shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK, slot);
        return;
    }
    recordingStep(slot, shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK);
}

void Scheduler::postExports(int slot) const
{
    if (flags(slot) & F::kExportTraces)
        post(shared::WEPM_SCHEDULE_EXPORT_TRACE, slot);
    if (flags(slot) & F::kExportAlarms)
        post(shared::WEPM_SCHEDULE_EXPORT_ALARM, slot);
}

// Stops the acquisition and chooses what follows: the import if asked for, otherwise the close or
// the end.
void Scheduler::recordedStep(int slot)
{
    states_[static_cast<std::size_t>(slot)] = (flags(slot) & F::kImportTraces) ? kImporting : stateAfterRun(slot);
    arm(slot, parts_.timing.nextStep);
    post(shared::WEPM_SCHEDULE_STOP_ACQUIRE, slot);
}

// Sets the following state but arms nothing, so the export may take as long as it needs until
// readyToNextTimer is called.
void Scheduler::exportingStep(int slot)
{
    states_[static_cast<std::size_t>(slot)] = stateAfterRun(slot);
    post(shared::WEPM_SCHEDULE_EXPORT_TRACE, slot);
}

// Like the export, waits for readyToNextTimer. An export of traces comes after the import.
void Scheduler::importingStep(int slot)
{
    states_[static_cast<std::size_t>(slot)] = (flags(slot) & F::kExportTraces) ? kExporting : stateAfterRun(slot);
    post(shared::WEPM_SCHEDULE_IMPORT_TRACE, slot);
}

// Serves two closes. The first, with the mark at 0, closes the window during the recording and
// wakes after its duration in kRecordingClosed; the second ends the run.
void Scheduler::closingStep(int slot)
{
    const auto s = static_cast<std::size_t>(slot);
    if (firstPassMarks_[s] == 0 && (flags(slot) & F::kCloseWhileRecording)) {
        states_[s] = kRecordingClosed;
        // Without this mark the final close would be taken for the first one, and the run would go
        // round again.
        firstPassMarks_[s] = 1;
        arm(slot, seconds(durationSeconds(table_[s])));
    } else {
        states_[s] = kFinished;
        arm(slot, parts_.timing.nextStep);
    }
    post(shared::WEPM_SCHEDULE_CLOSE, slot);
}

// A repeating entry is armed for its next start. Any other stays in its slot, and the message
// tells the program whether it ended or is to be deleted.
void Scheduler::finishedStep(int slot)
{
    const ScheduleEntry& entry = table_[static_cast<std::size_t>(slot)];
    if (repeatSeconds(entry) == 0) {
        post((entry.flags & F::kKeep) ? shared::WEPM_SCHEDULE_END : shared::WEPM_SCHEDULE_DELETE, slot);
        return;
    }
    armNextStart(slot, secondsToNextStart(entry));
}

void Scheduler::waitingLongStep(int slot)
{
    ScheduleEntry& entry = table_[static_cast<std::size_t>(slot)];
    // Worked out from the clock again, so a clock change during the long wait is taken into
    // account.
    const std::uint32_t t = secondsToNextStart(entry);
    if (t != 0) {
        armNextStart(slot, t);
        return;
    }
    states_[static_cast<std::size_t>(slot)] = kFinished;
    if (entry.flags & F::kKeep) {
        post(shared::WEPM_SCHEDULE_END, slot);
    } else {
        entry.index = ScheduleEntry::kUnregistered;
        post(shared::WEPM_SCHEDULE_EXPIRED, slot);
    }
}

// Where a run ends: closing the window first when the entry asks for it.
std::uint32_t Scheduler::stateAfterRun(int slot) const
{
    return (flags(slot) & F::kCloseAtEnd) ? kClosing : kFinished;
}

// This and the next two accessors do not check the slot, which must be 0 to 63; getStatusSchedule
// accepts any index.
const ScheduleEntry& Scheduler::entry(int slot) const
{
    return table_[static_cast<std::size_t>(slot)];
}

std::uint32_t Scheduler::state(int slot) const
{
    return states_[static_cast<std::size_t>(slot)];
}

std::uint8_t Scheduler::firstPassMark(int slot) const
{
    return firstPassMarks_[static_cast<std::size_t>(slot)];
}

std::uint32_t Scheduler::scheduleCount() const
{
    return count_;
}

std::uint32_t Scheduler::nextTimerId() const
{
    return nextTimerId_;
}

}  // namespace bridge
