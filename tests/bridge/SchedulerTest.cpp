/*
 * Runs the scheduler on virtual time and checks the steps it posts, the states it passes through
 * and the delays it arms. A test registers an entry with setSchedule(), then timers_.advance()
 * moves the shared clock and fires due timers into scheduleTimerProc(); the fixture's callback
 * records what the scheduler posts, stamped with the virtual time. Where the scheduler waits for
 * the program, the test plays that part with readyToNextTimer(). takeSteps() empties the record,
 * so calling it before an action limits the next check to that action's steps.
 */
#include "platform/time/ManualClock.h"
#include "shared/BridgeMessages.h"
#include "shared/ScheduleFlags.h"
#include "shared/ScheduleSteps.h"
#include "tests/support/VirtualTimers.h"
#include "usbbridge/link/DeviceLists.h"
#include "usbbridge/schedule/ScheduleTimerPort.h"
#include "usbbridge/schedule/Scheduler.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using bridge::Scheduler;
using shared::ScheduleEntry;
using zvtest::VirtualTimers;
namespace F = shared::ScheduleFlags;

using Milliseconds = std::chrono::milliseconds;
// In seconds, like the offsets given to entryStartingIn().
constexpr std::int64_t kDay = 86'400;
// Eight characters padded with spaces to 16; the copies take exactly 16 bytes and leave out the
// terminating zero.
const char kSerial[] = "QM3/2001        ";

// A step as the program sees it, with the virtual time it was posted at, in ms from the start.
struct Step {
    std::int64_t atMs;
    std::uint32_t code;
    std::int64_t lParam;
    friend bool operator==(const Step&, const Step&) = default;
};

// GoogleTest finds this function by argument-dependent lookup and uses it to print steps when a
// comparison fails.
void PrintTo(const Step& step, std::ostream* out)
{
    *out << "{" << step.atMs << " ms, step " << step.code << ", " << step.lParam << "}";
}

QDateTime pinnedLocal(int year, int month, int day, int hour, int minute, int second, int ms)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::LocalTime);
}

shared::SystemTime systemTimeOf(const QDateTime& local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    // Qt counts Monday as 1 to Sunday as 7, while this field has Sunday as 0, hence the remainder:
    // 10 November 2013 is a Sunday, and 7 % 7 = 0.
    return shared::SystemTime{static_cast<std::uint16_t>(d.year()), static_cast<std::uint16_t>(d.month()),
                              static_cast<std::uint16_t>(d.dayOfWeek() % 7), static_cast<std::uint16_t>(d.day()),
                              static_cast<std::uint16_t>(t.hour()), static_cast<std::uint16_t>(t.minute()),
                              static_cast<std::uint16_t>(t.second()), static_cast<std::uint16_t>(t.msec())};
}

class SchedulerTest : public ::testing::Test {
protected:
    // Early November: no daylight-saving change within the 60 days the tests look ahead.
    const QDateTime start_ = pinnedLocal(2013, 11, 10, 10, 0, 0, 0);

    SchedulerTest()
    {
        // Closes the loop between timers and scheduler: a timer that falls due comes back with its
        // id. Both members exist by the time the constructor body runs.
        timers_.setProcedure([this](std::uint32_t id) { scheduler_.scheduleTimerProc(id); });
    }

    // Static, because clock_ is initialised with it while the fixture is still being built.
    static std::chrono::system_clock::time_point systemAt(const QDateTime& local)
    {
        return std::chrono::system_clock::time_point(std::chrono::milliseconds(local.toMSecsSinceEpoch()));
    }

    // The instrument in the device list; held marks it open in a device window.
    void listInstrument(bool held)
    {
        shared::DevicesInfoLink& list = lists_.current();
        list.count = 1;
        list.flags[0] = 0x12 | (held ? shared::DevicesInfoLink::kFlagOpen : 0);
        std::memcpy(list.serial[0].data(), kSerial, 16);
    }

    ScheduleEntry entryStartingIn(std::int64_t seconds, std::uint32_t flags, double repeat = 0, double duration = 60)
    {
        ScheduleEntry entry{};
        // With this index setSchedule() registers a new entry and writes the slot and timer id
        // back; passing the same object again then replaces that entry.
        entry.index = ScheduleEntry::kUnregistered;
        entry.flags = flags;
        std::memcpy(entry.serial.data(), kSerial, 16);
        // Counted from the virtual time of the call, so the same offset used after an advance
        // gives a later start.
        entry.start = systemTimeOf(clock_.localNow().addSecs(seconds));
        entry.duration = duration;
        entry.repeat = repeat;
        return entry;
    }

    std::vector<Step> takeSteps() { return std::exchange(steps_, {}); }

    std::int64_t elapsedMs() const
    {
        return std::chrono::duration_cast<Milliseconds>(clock_.steadyNow() - origin_).count();
    }

    // The order of these members matters: the clock needs start_ from above, origin_ reads the
    // clock, the timers run on it, and the scheduler is built last from the timers, lists and
    // timing, with a callback that writes to steps_.
    platform::ManualClock clock_{systemAt(start_)};
    const std::chrono::steady_clock::time_point origin_ = clock_.steadyNow();
    VirtualTimers timers_{clock_};
    bridge::DeviceLists lists_;
    bridge::ScheduleTiming timing_;
    std::vector<Step> steps_;
    Scheduler scheduler_{{timers_,
                          [this](std::uint32_t message, std::uint32_t step, std::int32_t lParam) {
                              // A failed assertion returns from the callback, so a message of
                              // another kind is not recorded as a step.
                              ASSERT_EQ(message, shared::WEPM_SCHEDULE);
                              steps_.push_back({elapsedMs(), step, lParam});
                          },
                          lists_, timing_},
                         clock_};
};

TEST_F(SchedulerTest, NewEntryIsArmedTwentySecondsBeforeItsNextStart)
{
    struct Case {
        const char* name;
        std::int64_t startIn;
        double repeat;
        std::uint32_t flags;
        std::uint32_t state;
        std::optional<std::int64_t> delayMs;
        std::uint32_t step;
    };
    // The timer is armed for the next start less 20 s: 60 s ahead gives 40 s. If that moment is
    // already past, a repeating entry moves on by a period, 15 + 3600 - 20 = 3595 s; where 2 + 10
    // - 20 is still below zero, the delay is 0. A start 9000 s ago with a period of 3600 s is next
    // due in 1800 s, and one exactly two periods ago in 3600 s, not at once. Without a positive
    // repeat, a start that is too close arms nothing.
    const Case cases[] = {
        {"a minute ahead", 60, 0, F::kByTime, 2, 40'000, 3},
        {"too close, repeating", 15, 3600, F::kByTime, 2, 3'595'000, 3},
        {"too close, once", 15, 0, F::kByTime, 2, std::nullopt, 5},
        {"too close for a short period", 2, 10, F::kByTime, 2, 0, 3},
        {"30 days ahead, beyond one platform timer", 30 * kDay, 0, F::kByTime, 2, 2'591'980'000, 3},
        {"60 days ahead", 60 * kDay, 0, F::kByTime, 17, 4'233'600'000, 3},
        {"2.5 periods ago", -9000, 3600, F::kByTime, 2, 1'780'000, 3},
        {"exactly 2 periods ago", -7200, 3600, F::kByTime, 2, 3'580'000, 3},
        {"negative repeat", 15, -3600, F::kByTime, 2, std::nullopt, 5},
        {"past and kept", -60, 0, F::kByTime | F::kKeep, 16, std::nullopt, 4},
        {"suspended", 60, 0, F::kByTime | F::kSuspended, 1, std::nullopt, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // After a reset the next entry gets slot 0 and timer id 0 again, which the checks below
        // rely on.
        scheduler_.reset();
        ScheduleEntry entry = entryStartingIn(c.startIn, c.flags, c.repeat);
        EXPECT_EQ(scheduler_.setSchedule(entry), 1);
        EXPECT_EQ(entry.index, 0);
        EXPECT_EQ(entry.timerId, 0u);
        EXPECT_EQ(scheduler_.state(0), c.state);
        EXPECT_EQ(timers_.armedMs(0), c.delayMs);
        EXPECT_EQ(takeSteps(), (std::vector<Step>{{0, c.step, 0}}));
        EXPECT_EQ(scheduler_.scheduleCount(), 1u);
        EXPECT_EQ(scheduler_.nextTimerId(), 1u);
    }
}

TEST_F(SchedulerTest, NewEntryWhoseStartHasPassedIsDroppedUnlessKept)
{
    ScheduleEntry kept = entryStartingIn(-30, F::kByTime | F::kKeep);
    ASSERT_EQ(scheduler_.setSchedule(kept), 1);
    takeSteps();

    // A passed start without the keep flag is turned away before it uses up anything: the result
    // is 0, the index stays -1, and neither the entry count nor the next timer id moves.
    ScheduleEntry expired = entryStartingIn(-30, F::kByTime);
    EXPECT_EQ(scheduler_.setSchedule(expired), 0);
    EXPECT_EQ(expired.index, -1);
    EXPECT_EQ(takeSteps(), (std::vector<Step>{{0, shared::WEPM_SCHEDULE_EXPIRED, -1}}));
    EXPECT_EQ(scheduler_.scheduleCount(), 1u);
    EXPECT_EQ(scheduler_.nextTimerId(), 1u);
    EXPECT_EQ(timers_.armedMs(1), std::nullopt);
}

TEST_F(SchedulerTest, StartBeyondFortyNineDaysWaitsInStepsOfFortyNineDays)
{
    listInstrument(true);
    ScheduleEntry entry = entryStartingIn(60 * kDay, F::kByTime);
    scheduler_.setSchedule(entry);
    takeSteps();

    // The first wait ends after 49 days, with 11 days left. The entry then goes from state 17 to
    // 2, is armed for 950,400 - 20 = 950,380 s and posts its ready step again.
    timers_.advance(std::chrono::hours(24 * 49));
    EXPECT_EQ(scheduler_.state(0), 2u);
    EXPECT_EQ(timers_.armedMs(0), 950'380'000) << "11 days less 20 s";
    EXPECT_EQ(takeSteps(), (std::vector<Step>{{49 * kDay * 1000, shared::WEPM_SCHEDULE_READY, 0}}));
}

// A start set far ahead with addSecond waits in steps of 49 days, and a recording of any length
// is armed for its whole duration.
TEST_F(SchedulerTest, FarStartsAndLongDurationsAreArmedNotDropped)
{
    listInstrument(true);
    for (const double startIn : {1e10, 1e13, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(startIn);
        scheduler_.reset();
        ScheduleEntry entry = entryStartingIn(0, F::kByTime);
        // addSecond() holds its result to the last moment of the year 30827, so even infinity
        // gives a usable start.
        entry.start = scheduler_.addSecond(startIn);
        EXPECT_EQ(scheduler_.setSchedule(entry), 1);
        EXPECT_EQ(scheduler_.state(0), 17u);
        EXPECT_EQ(timers_.armedMs(0), 4'233'600'000);
    }
    struct Case {
        double duration;
        std::uint32_t state;
        std::int64_t armedMs;
    };
    // The delay is the duration plus 3 s: 1e10 s gives 10^13 + 3000 ms. Infinity is held to 10^18
    // ms before the 3 s are added, so the sum still fits 64 bits.
    const Case cases[] = {
        {1e10, 10, 10'000'000'003'000},
        {1e13, 10, 10'000'000'000'003'000},
        {std::numeric_limits<double>::infinity(), 10, 1'000'000'000'000'003'000},
        {-std::numeric_limits<double>::infinity(), 16, 3'000},  // ended at once, the next step armed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        scheduler_.reset();
        ScheduleEntry entry = entryStartingIn(60, F::kByTime | F::kRecordOnFile, 0, c.duration);
        scheduler_.setSchedule(entry);
        timers_.advance(60s);
        EXPECT_EQ(scheduler_.state(0), c.state);
        EXPECT_EQ(timers_.armedMs(0), c.armedMs);
    }
}

TEST_F(SchedulerTest, LongDelayPostsNothingBeforeTwentySecondsAhead)
{
    listInstrument(true);
    ScheduleEntry entry = entryStartingIn(30 * kDay, F::kByTime | F::kRecordOnFile);
    scheduler_.setSchedule(entry);
    takeSteps();

    // Stops 1 ms short of the timer, then crosses it, so a step that runs early fails as surely as
    // one that runs late.
    timers_.advance(std::chrono::seconds(30 * kDay - 20) - 1ms);
    EXPECT_TRUE(takeSteps().empty());
    EXPECT_EQ(scheduler_.state(0), 2u);
    timers_.advance(1ms);
    EXPECT_EQ(scheduler_.state(0), 6u) << "the start step ran at T - 20 s";
}

TEST_F(SchedulerTest, TypicalFileRecordingPostsItsStepsAtTheirTimes)
{
    listInstrument(true);
    const std::int64_t t = 60'000;
    ScheduleEntry entry = entryStartingIn(60, F::kByTime | F::kRecordOnFile, 0, 60);
    scheduler_.setSchedule(entry);
    timers_.advance(std::chrono::hours(1));

    using namespace shared;
    // The timer at T - 20 s finds the window held and posts nothing. The start step at T - 10 s
    // posts three messages in this order, and saving begins at T. The recording timer lasts 60 + 3
    // s, so the stop comes at T + 63 s, and 3 s later the entry, neither kept nor repeating, is
    // reported for deletion.
    const std::vector<Step> expected{
        {0, WEPM_SCHEDULE_READY, 0},
        {t - 10'000, WEPM_SCHEDULE_DURATION_TIME, 0},
        {t - 10'000, WEPM_SCHEDULE_EXPORT_TRACE, 0},
        {t - 10'000, WEPM_SCHEDULE_START_ACQUIRE, 0},
        {t, WEPM_SCHEDULE_SAVING_ON_FILE, 0},
        {t + 63'000, WEPM_SCHEDULE_STOP_ACQUIRE, 0},
        {t + 66'000, WEPM_SCHEDULE_DELETE, 0},
    };
    EXPECT_EQ(takeSteps(), expected);
    EXPECT_EQ(scheduler_.state(0), 16u);
}

// The program is held up in the clock step, which the bridge posts at T - 13 s, and reports the
// clock set 2 s after it returns: the recording starts at its planned second when the rest of
// the run leaves time for it, otherwise 3 s after the start of the acquisition, and stops at
// the end its plan gives either way.
TEST_F(SchedulerTest, ClockStepHeldUpMovesNeitherTheStartNorTheStop)
{
    struct Case {
        const char* name;
        std::chrono::seconds heldUp;
        std::int64_t startingMs;
        std::int64_t savingMs;
    };
    // The clock step runs at 47 s; the report comes 2 s after the hold-up and arms 3 s more, so 5
    // s held up gives 47 + 5 + 2 + 3 = 57 s. Saving follows at 60 s or 3 s after the start step,
    // whichever is later: 92 s gives 95 s. The stop stays at 60 + 60 + 3 = 123 s.
    const Case cases[] = {
        {"not held up", 0s, 52'000, 60'000},
        {"held up 5 s", 5s, 57'000, 60'000},
        {"held up 40 s", 40s, 92'000, 95'000},
    };
    listInstrument(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scheduler_.reset();
        // Virtual time runs on through a reset, so the steps are later shifted back to the start
        // of their own case.
        const std::int64_t origin = elapsedMs();
        ScheduleEntry entry = entryStartingIn(60, F::kByTime | F::kSetClock | F::kRecordOnFile, 0, 60);
        scheduler_.setSchedule(entry);
        timers_.advance(47s);
        ASSERT_EQ(steps_.back().code, shared::WEPM_SCHEDULE_SET_CLOCK);
        // Moving the clock alone lets time pass without firing timers, as when the program is
        // busy; timers_.advance() does both.
        clock_.advance(c.heldUp);
        timers_.advance(2s);
        scheduler_.readyToNextTimer(0);
        timers_.advance(std::chrono::hours(1));

        using namespace shared;
        std::vector<Step> steps;
        for (Step step : takeSteps()) {
            step.atMs -= origin;
            steps.push_back(step);
        }
        const std::vector<Step> expected{
            {0, WEPM_SCHEDULE_READY, 0},
            {47'000, WEPM_SCHEDULE_SET_CLOCK, 0},
            {c.startingMs, WEPM_SCHEDULE_DURATION_TIME, 0},
            {c.startingMs, WEPM_SCHEDULE_EXPORT_TRACE, 0},
            {c.startingMs, WEPM_SCHEDULE_START_ACQUIRE, 0},
            {c.savingMs, WEPM_SCHEDULE_SAVING_ON_FILE, 0},
            {123'000, WEPM_SCHEDULE_STOP_ACQUIRE, 0},
            {126'000, WEPM_SCHEDULE_DELETE, 0},
        };
        EXPECT_EQ(steps, expected);
    }
}

// A run whose window opens late: its steps catch up with the plan at once, each in its order.
TEST_F(SchedulerTest, StepsBehindThePlanCatchUpInTheirOrder)
{
    listInstrument(false);
    ScheduleEntry entry = entryStartingIn(60, F::kByTime | F::kRecordOnInstrument, 0, 60);
    scheduler_.setSchedule(entry);
    timers_.advance(40s);
    // The program held up for 30 s before the open step's timer could run.
    clock_.advance(30s);
    timers_.advance(std::chrono::hours(1));

    using namespace shared;
    // The open step was due at 45 s and the start step at 50 s; both run at 70 s. Saving still
    // keeps 3 s from the start step, so it comes at 73 s. On the instrument it was planned for T -
    // 5 s = 55 s, and the stop holds to that plan: 55 + 60 + 3 = 118 s.
    const std::vector<Step> expected{
        {0, WEPM_SCHEDULE_READY, 0},
        {70'000, WEPM_SCHEDULE_OPEN, 0},
        {70'000, WEPM_SCHEDULE_DURATION_TIME, 0},
        {70'000, WEPM_SCHEDULE_START_ACQUIRE, 0},
        {73'000, WEPM_SCHEDULE_SAVING_ON_ZELVARK, 0},
        {118'000, WEPM_SCHEDULE_STOP_ACQUIRE, 0},
        {121'000, WEPM_SCHEDULE_DELETE, 0},
    };
    EXPECT_EQ(takeSteps(), expected);
}

TEST_F(SchedulerTest, RepeatingEntryIsArmedForItsNextPeriodAfterTheRun)
{
    listInstrument(true);
    ScheduleEntry entry = entryStartingIn(60, F::kByTime | F::kRecordOnFile, 600, 60);
    scheduler_.setSchedule(entry);
    timers_.advance(126s);

    EXPECT_EQ(scheduler_.state(0), 2u);
    // The next start is at 660 s and its timer is due at 640 s; seen from 126 s that leaves 514 s.
    // The run ends with a ready step where an entry without repeat would post its deletion.
    EXPECT_EQ(timers_.armedMs(0), 600'000 - 126'000 + 60'000 - 20'000);
    EXPECT_EQ(takeSteps().back(), (Step{126'000, shared::WEPM_SCHEDULE_READY, 0}));
}

// One state step at a time: the entry is put in the state by the steps before it, then its
// timer fires once.
TEST_F(SchedulerTest, StateStepsMoveOnAsTheirFlagsSay)
{
    using namespace shared;
    struct Case {
        const char* name;
        bool held;
        std::uint32_t flags;
        int stepsBefore;  // timers fired before the one looked at
        std::uint32_t state;
        std::optional<std::int64_t> delayMs;
        std::vector<std::uint32_t> posted;
    };
    const std::uint32_t inst = F::kByTime | F::kRecordOnInstrument;
    // The delays make the two ways to the start meet. With the window held, the timer at T - 20 s
    // waits 7 s for the clock step or 10 s for the start step. Otherwise it waits 5 s for the open
    // step, which then waits 2 s or 5 s, so the clock step again falls at T - 13 s and the start
    // step at T - 10 s. An empty delay means that no timer is armed: the program has to go on with
    // readyToNextTimer(), or the entry has finished.
    const Case cases[] = {
        {"listed, not held", false, F::kByTime, 0, 3, 5000, {}},
        {"held, clock first", true, F::kByTime | F::kSetClock, 0, 5, 7000, {}},
        {"held", true, F::kByTime, 0, 6, 10000, {}},
        {"window opened, clock next", false, F::kByTime | F::kSetClock, 1, 5, 2000, {WEPM_SCHEDULE_OPEN}},
        {"window opened", false, F::kByTime, 1, 6, 5000, {WEPM_SCHEDULE_OPEN}},
        {"clock step waits for the program", true, F::kByTime | F::kSetClock, 1, 6, std::nullopt, {WEPM_SCHEDULE_SET_CLOCK}},
        {"start without recording waits", true, F::kByTime, 1, 6, std::nullopt,
         {WEPM_SCHEDULE_DURATION_TIME, WEPM_SCHEDULE_START_ACQUIRE}},
        {"start both", true, inst | F::kRecordOnFile, 1, 7, 5000,
         {WEPM_SCHEDULE_DURATION_TIME, WEPM_SCHEDULE_EXPORT_TRACE, WEPM_SCHEDULE_START_ACQUIRE}},
        {"record both with exports", true, inst | F::kRecordOnFile | F::kExportTraces | F::kExportAlarms, 2, 10, 63000,
         {WEPM_SCHEDULE_EXPORT_TRACE, WEPM_SCHEDULE_EXPORT_ALARM, WEPM_SCHEDULE_SAVING_ON_ZELVARK_AND_FILE}},
        {"record on the instrument", true, inst, 2, 10, 63000, {WEPM_SCHEDULE_SAVING_ON_ZELVARK}},
        {"record on the instrument, window closed", true, inst | F::kCloseWhileRecording, 2, 15, std::nullopt,
         {WEPM_SCHEDULE_SAVING_ON_ZELVARK}},
        {"recorded, import next", true, inst | F::kImportTraces, 3, 13, 3000, {WEPM_SCHEDULE_STOP_ACQUIRE}},
        {"recorded, close next", true, inst | F::kCloseAtEnd, 3, 15, 3000, {WEPM_SCHEDULE_STOP_ACQUIRE}},
        {"import, export next", true, inst | F::kImportTraces | F::kExportTraces, 4, 11, std::nullopt,
         {WEPM_SCHEDULE_IMPORT_TRACE}},
        {"close", true, inst | F::kCloseAtEnd, 4, 16, 3000, {WEPM_SCHEDULE_CLOSE}},
        {"finished and kept", true, inst | F::kKeep, 4, 16, std::nullopt, {WEPM_SCHEDULE_END}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scheduler_.reset();
        lists_ = bridge::DeviceLists();
        listInstrument(c.held);
        ScheduleEntry entry = entryStartingIn(60, c.flags);
        scheduler_.setSchedule(entry);
        for (int i = 0; i <= c.stepsBefore; ++i) {
            // Also guards the dereference below: a state that waits for the program has no timer
            // to advance to.
            ASSERT_TRUE(timers_.armedMs(0)) << "no timer before step " << i;
            if (i == c.stepsBefore)
                takeSteps();
            // Advancing by exactly the armed delay fires one timer per round. The steps of earlier
            // rounds were dropped just before the last one, so the posted list holds that round
            // alone.
            timers_.advance(Milliseconds(*timers_.armedMs(0)));
        }
        EXPECT_EQ(scheduler_.state(0), c.state);
        EXPECT_EQ(timers_.armedMs(0), c.delayMs);
        std::vector<std::uint32_t> posted;
        for (const Step& step : takeSteps()) {
            EXPECT_EQ(step.lParam, 0);
            posted.push_back(step.code);
        }
        EXPECT_EQ(posted, c.posted);
    }
}

TEST_F(SchedulerTest, StepsLeftToTheProgramGoOnAfterReadyToNextTimer)
{
    listInstrument(true);
    const std::uint32_t flags = F::kByTime | F::kRecordOnInstrument | F::kCloseWhileRecording;
    ScheduleEntry entry = entryStartingIn(60, flags, 0, 120);
    scheduler_.setSchedule(entry);
    timers_.advance(60s);
    // The instrument began saving at T - 5 s, and with the window to be closed the entry waits
    // here without a timer until the program answers.
    ASSERT_EQ(scheduler_.state(0), 15u);
    ASSERT_EQ(scheduler_.firstPassMark(0), 0u);
    takeSteps();

    scheduler_.readyToNextTimer(0);
    EXPECT_EQ(timers_.armedMs(0), 3000);
    timers_.advance(3s);
    EXPECT_EQ(takeSteps(), (std::vector<Step>{{63'000, shared::WEPM_SCHEDULE_CLOSE, 0}}));
    EXPECT_EQ(scheduler_.state(0), 4u);
    EXPECT_EQ(scheduler_.firstPassMark(0), 1u);
    // The close step at 63 s arms the full 120 s, so the window opens again at 183 s. The mark has
    // gone from 0 to 1 by now, while it was 0 in state 15.
    EXPECT_EQ(timers_.armedMs(0), 120'000) << "the recording runs with the window closed";

    timers_.advance(120s);
    EXPECT_EQ(takeSteps(), (std::vector<Step>{{183'000, shared::WEPM_SCHEDULE_OPEN, 0}}));
    EXPECT_EQ(scheduler_.state(0), 16u);
}

TEST_F(SchedulerTest, EntryWhoseInstrumentIsGoneIsSuspendedInTheLibrarysCopy)
{
    ScheduleEntry entry = entryStartingIn(60, F::kByTime);
    scheduler_.setSchedule(entry);
    takeSteps();

    // The device list was left empty, so the timer at T - 20 s does not find the entry's serial
    // number. The scheduler sets the suspended flag in its own copy and waits for the program to
    // answer.
    timers_.advance(40s);
    EXPECT_EQ(scheduler_.state(0), 1u);
    EXPECT_EQ(scheduler_.entry(0).flags, F::kByTime | F::kSuspended);
    EXPECT_EQ(entry.flags, F::kByTime) << "the program learns it from the step only";
    EXPECT_EQ(takeSteps(), (std::vector<Step>{{40'000, shared::WEPM_SCHEDULE_SUSPENDED, 0}}));

    scheduler_.readyToNextTimer(0);
    timers_.advance(3s);
    EXPECT_EQ(scheduler_.state(0), 16u) << "a suspended entry ends at its timer";
    EXPECT_EQ(takeSteps(), (std::vector<Step>{{43'000, shared::WEPM_SCHEDULE_END, 0}}));
}

TEST_F(SchedulerTest, ReplacingAnEntryKillsItsTimerAndStartsOver)
{
    ScheduleEntry entry = entryStartingIn(60, F::kByTime);
    scheduler_.setSchedule(entry);
    takeSteps();

    // The first call stored index 0 in the entry, so this one replaces slot 0. Unlike a new entry,
    // which can be dropped, the replaced one stays in the table: it posts its end step, loses its
    // timer and can be set again.
    entry.flags = 0;
    EXPECT_EQ(scheduler_.setSchedule(entry), 1);
    EXPECT_EQ(scheduler_.state(0), 16u) << "an existing entry without 0x2 ends at once";
    EXPECT_EQ(timers_.armedMs(0), std::nullopt);
    entry.flags = F::kByTime;
    entry.start = systemTimeOf(clock_.localNow().addSecs(120));
    scheduler_.setSchedule(entry);
    EXPECT_EQ(timers_.armedMs(0), 100'000);
    EXPECT_EQ(takeSteps(), (std::vector<Step>{{0, shared::WEPM_SCHEDULE_END, 0}, {0, shared::WEPM_SCHEDULE_READY, 0}}));
    EXPECT_EQ(scheduler_.scheduleCount(), 1u);
}

TEST_F(SchedulerTest, DeletingAMiddleSlotMovesTheLaterEntriesDown)
{
    listInstrument(false);
    std::vector<ScheduleEntry> entries;
    for (int i = 0; i < 4; ++i) {
        // The starts are 60, 70, 80 and 90 s ahead. At 60 s slot 1 has just run its start step,
        // which waits because nothing is recorded; slot 2 has reached T - 20 s and opens at 65 s;
        // slot 3 has its timer due at 70 s.
        entries.push_back(entryStartingIn(60 + 10 * i, F::kByTime));
        scheduler_.setSchedule(entries.back());
    }
    timers_.advance(60s);  // slot 1 waits for the program in state 6, slot 2 opens, slot 3 waits
    ASSERT_EQ(scheduler_.state(2), 3u);
    ASSERT_EQ(scheduler_.state(3), 2u);

    EXPECT_EQ(scheduler_.deleteSchedule(entries[1]), 1);
    EXPECT_EQ(scheduler_.scheduleCount(), 3u);
    // A moved entry keeps its timer id while its index follows the slot. From here on the two
    // differ, so a timer id must not be used as a slot number.
    EXPECT_EQ(scheduler_.entry(1).timerId, 2u);
    EXPECT_EQ(scheduler_.entry(1).index, 1);
    EXPECT_EQ(scheduler_.state(1), 3u);
    EXPECT_EQ(scheduler_.firstPassMark(1), 1u);
    EXPECT_EQ(scheduler_.entry(2).timerId, 3u);
    EXPECT_EQ(scheduler_.entry(2).index, 2);
    EXPECT_EQ(scheduler_.state(2), 2u);
    EXPECT_EQ(timers_.armedMs(1), std::nullopt) << "the deleted entry's timer is gone";

    ScheduleEntry next = entryStartingIn(600, F::kByTime);
    scheduler_.setSchedule(next);
    EXPECT_EQ(next.index, 3);
    // Timer ids go on counting after a delete: slot 3 is used again, but id 3 still belongs to the
    // entry now in slot 2.
    EXPECT_EQ(next.timerId, 4u);

    takeSteps();
    timers_.advance(5s);
    EXPECT_EQ(takeSteps(), (std::vector<Step>{{65'000, shared::WEPM_SCHEDULE_OPEN, 1}}))
        << "the moved entry's timer finds its new slot";
}

TEST_F(SchedulerTest, IndexesOutsideTheTableChangeNothing)
{
    ScheduleEntry stray = entryStartingIn(60, F::kByTime);
    EXPECT_EQ(scheduler_.deleteSchedule(stray), 1) << "-1 on an empty table";
    EXPECT_EQ(scheduler_.scheduleCount(), 0u);

    ScheduleEntry kept = entryStartingIn(60, F::kByTime);
    scheduler_.setSchedule(kept);
    // The result is 1 even though nothing is deleted, so a caller cannot tell from it whether an
    // entry was removed. Index 1 lies inside the table but at the entry count, and is ignored like
    // the others.
    for (const std::int32_t index : {-1, 1, 64, -5}) {
        SCOPED_TRACE(index);
        stray.index = index;
        stray.timerId = 99;
        EXPECT_EQ(scheduler_.deleteSchedule(stray), 1);
        EXPECT_EQ(scheduler_.scheduleCount(), 1u);
        EXPECT_EQ(scheduler_.entry(0).timerId, 0u);
    }
    // Here -1 is left out, since setSchedule() takes it as a request for a new entry.
    for (const std::int32_t index : {64, -2, 1000}) {
        stray.index = index;
        EXPECT_EQ(scheduler_.setSchedule(stray), 0) << index;
        EXPECT_EQ(scheduler_.getStatusSchedule(index), 0) << index;
        scheduler_.readyToNextTimer(index);
    }
    EXPECT_EQ(scheduler_.getStatusSchedule(0), 2);
    EXPECT_EQ(scheduler_.scheduleCount(), 1u);
}

// Slots at or above the entry count hold no entry, even when a deleted entry's bytes are left
// in them: nothing done with their index may touch the timer of a counted entry.
TEST_F(SchedulerTest, UnusedSlotsLeaveTheFirstEntrysTimerAlone)
{
    struct Case {
        const char* name;
        int entriesBefore;    // added before the first one is deleted, if any
        bool deleteFirst;     // slot 0 deleted, so that its neighbour moves into it
        std::int32_t unused;  // the index handed over
    };
    const Case cases[] = {
        {"unused slot in the table", 1, false, 1},
        {"last slot of the table", 1, false, 63},
        {"slot vacated by a delete", 2, true, 1},
        {"slot vacated at the end", 3, true, 2},
    };
    for (const bool viaSetSchedule : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (viaSetSchedule ? ", setSchedule" : ", readyToNextTimer"));
            scheduler_.reset();
            lists_ = bridge::DeviceLists();
            listInstrument(false);
            std::vector<ScheduleEntry> entries;
            for (int i = 0; i < c.entriesBefore; ++i) {
                // The entry to be deleted starts at 600 s and its neighbours at 60 s. After the
                // delete a 60 s entry is in slot 0, so the first timer is armed for 40,000 ms in
                // all the cases, though its id is then 1 instead of 0.
                entries.push_back(entryStartingIn(c.deleteFirst && i == 0 ? 600 : 60, F::kByTime));
                scheduler_.setSchedule(entries.back());
            }
            if (c.deleteFirst)
                scheduler_.deleteSchedule(entries.front());
            const std::uint32_t count = scheduler_.scheduleCount();
            const std::uint32_t firstTimer = scheduler_.entry(0).timerId;
            ASSERT_EQ(timers_.armedMs(firstTimer), 40'000);
            std::vector<std::optional<std::int64_t>> armed;
            for (std::uint32_t slot = 0; slot < count; ++slot)
                armed.push_back(timers_.armedMs(scheduler_.entry(static_cast<int>(slot)).timerId));
            takeSteps();

            if (viaSetSchedule) {
                ScheduleEntry stray = entryStartingIn(600, F::kByTime);
                stray.index = c.unused;
                // The stray entry carries the id of a live timer. It must come back with a fresh
                // id and the first free slot: index 63 with one entry registered becomes index 1.
                stray.timerId = firstTimer;
                EXPECT_EQ(scheduler_.setSchedule(stray), 1);
                EXPECT_EQ(stray.index, static_cast<std::int32_t>(count)) << "registered as a new entry";
                EXPECT_EQ(stray.timerId, scheduler_.nextTimerId() - 1);
                EXPECT_NE(stray.timerId, firstTimer);
                EXPECT_EQ(scheduler_.scheduleCount(), count + 1);
                EXPECT_EQ(scheduler_.entry(static_cast<int>(count)).timerId, stray.timerId);
                EXPECT_EQ(timers_.armedMs(stray.timerId), 580'000);
            } else {
                scheduler_.readyToNextTimer(c.unused);
                EXPECT_EQ(scheduler_.scheduleCount(), count);
            }
            for (std::uint32_t slot = 0; slot < count; ++slot)
                EXPECT_EQ(timers_.armedMs(scheduler_.entry(static_cast<int>(slot)).timerId), armed[slot]) << "slot " << slot;
            // Equal delays could still hide a timer tied to the wrong slot, so slot 0 is also seen
            // to run at 40 s and not 1 ms before.
            timers_.advance(40s - 1ms);
            EXPECT_EQ(scheduler_.state(0), 2u) << "slot 0 ran early";
            timers_.advance(1ms);
            EXPECT_EQ(scheduler_.state(0), 3u) << "slot 0 did not run on time";
        }
    }
}

TEST_F(SchedulerTest, SixtyFifthEntryIsRefused)
{
    for (int i = 0; i < Scheduler::kSlots; ++i) {
        ScheduleEntry entry = entryStartingIn(600, F::kByTime);
        ASSERT_EQ(scheduler_.setSchedule(entry), 1);
    }
    takeSteps();
    ScheduleEntry extra = entryStartingIn(600, F::kByTime);
    // A full table still returns 1; the refusal shows in the index of -1 and in the posted step,
    // whose value is the 64 slots. No timer id is used up.
    EXPECT_EQ(scheduler_.setSchedule(extra), 1);
    EXPECT_EQ(extra.index, -1);
    EXPECT_EQ(takeSteps(), (std::vector<Step>{{0, shared::WEPM_SCHEDULE_FULL, 64}}));
    EXPECT_EQ(scheduler_.scheduleCount(), 64u);
    EXPECT_EQ(scheduler_.nextTimerId(), 64u);
}

TEST_F(SchedulerTest, AddSecondAddsWholeSecondsToTheLocalTime)
{
    clock_.setSystemNow(systemAt(pinnedLocal(2013, 12, 31, 23, 59, 30, 250)));
    struct Case {
        double seconds;
        shared::SystemTime expected;
    };
    // Fractions are cut towards zero and the clock's 250 ms are kept: 60.9 adds 60 s and crosses
    // into 2014, while -0.9 changes nothing. The third number is the day of the week, 3 for
    // Wednesday, 1 January 2014. NaN counts as 0 s.
    const Case cases[] = {
        {60.9, {2014, 1, 3, 1, 0, 0, 30, 250}},
        {-0.9, {2013, 12, 2, 31, 23, 59, 30, 250}},
        {-90, {2013, 12, 2, 31, 23, 58, 0, 250}},
        {1e10, {2330, 11, 5, 21, 17, 46, 10, 250}},
        {-1e10, {1697, 2, 0, 10, 6, 12, 50, 250}},
        {7e11, {24196, 2, 5, 12, 20, 26, 10, 250}},
        // Beyond the years 1601-30827: held to their ends.
        {1e13, {30827, 12, 5, 31, 23, 59, 59, 999}},
        {std::numeric_limits<double>::infinity(), {30827, 12, 5, 31, 23, 59, 59, 999}},
        {1e300, {30827, 12, 5, 31, 23, 59, 59, 999}},
        {-1e13, {1601, 1, 1, 1, 0, 0, 0, 0}},
        {-std::numeric_limits<double>::infinity(), {1601, 1, 1, 1, 0, 0, 0, 0}},
        {std::numeric_limits<double>::quiet_NaN(), {2013, 12, 2, 31, 23, 59, 30, 250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(scheduler_.addSecond(c.seconds), c.expected);
    }
}

}  // namespace
