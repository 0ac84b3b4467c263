// The wait of an entry for its device window's report, with the window's own release: the
// report goes on to the entry's current slot, and only while the bridge still waits for it.

#include "manager/devicewindow/events/ScheduleRelease.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/scheduler/ModuleSchedule.h"
#include "shared/ScheduleFlags.h"
#include "shared/ScheduleSteps.h"
#include "tests/manager/scheduler/StepsHarness.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using namespace std::chrono_literals;
namespace F = shared::ScheduleFlags;
using scheduletest::HandledStep;

constexpr std::uint32_t kOnInstrument = F::kByTime | F::kRecordOnInstrument;
constexpr double kDurationSeconds = 60;

// Drives entries through their steps in virtual time. A test calls report() at a chosen moment and
// then checks which slots were told to go on, and when the next step came.
class ScheduleWaitGuardTest : public ::testing::Test {
protected:
    ScheduleWaitGuardTest() : window_(harness_.bindWindow())
    {
        // Closing and opening through the opener take the window away and bring it back, as the
        // steps of an entry expect.
        harness_.opener.duringClose = [this] { harness_.unbindWindow(); };
        harness_.opener.duringOpen = [this] { harness_.bindWindow(); };
    }

    int add(std::uint32_t flags) { return harness_.addEntry(flags, 60s, kDurationSeconds); }

    // Advances virtual time a second at a time until the step has been handled.
    void runUntilHandled(std::int64_t step)
    {
        // Gives up after 600 virtual seconds, so a step that never comes fails the test instead of
        // hanging it. A step handled earlier ends the loop at once, without moving time.
        for (int second = 0; second < 600 && !timeOf(step); ++second)
            harness_.advance(1s);
        ASSERT_TRUE(timeOf(step)) << "step " << step << " never came";
    }
    // The time of the first such step; later ones of the same kind do not change the answer.
    std::optional<std::int64_t> timeOf(std::int64_t step) const
    {
        const auto found = std::find_if(harness_.handled.begin(), harness_.handled.end(),
            [step](const HandledStep& handled) { return handled.step == step; });
        return found == harness_.handled.end() ? std::nullopt : std::optional<std::int64_t>(found->atMs);
    }
    long countOf(std::int64_t step) const
    {
        return std::ranges::count_if(harness_.handled, [step](const HandledStep& handled) { return handled.step == step; });
    }
    // The window's engine reports the end of the work it was handed.
    void report()
    {
        // The release works on a copy of the window's members. Only indexSchedule is carried back,
        // so that a second report sees what the first one left.
        devicewindow::WindowState state;
        static_cast<shell::DeviceWindowMembers&>(state) = window_.members();
        devicewindow::ScheduleRelease(state, harness_.port, harness_.base.bridge, [this](const QString& line) {
            windowLog_.append(line);
        }).release();
        window_.members().indexSchedule = state.indexSchedule;
    }

    // Declared before window_, which refers to the window that this harness binds and so needs it
    // built first.
    scheduletest::StepsHarness harness_;
    shelltest::FakeDeviceWindow& window_;
    QStringList windowLog_;
};

TEST_F(ScheduleWaitGuardTest, ClockReportGoesOnWithTheEntrysCurrentSlot)
{
    // A kept entry a day away takes slot 0 and pushes the entry under test to slot 1.
    harness_.addEntry(F::kByTime | F::kKeep, 24h, kDurationSeconds, QStringLiteral("QM3/1999        "));
    ASSERT_EQ(add(kOnInstrument | F::kSetClock), 1);
    runUntilHandled(shared::WEPM_SCHEDULE_SET_CLOCK);
    ASSERT_EQ(window_.members().indexSchedule, 1);
    // The window was given slot 1, but the removal moves its entry up to slot 0. The report has to
    // go on with 0.
    harness_.port.module()->removeSchedule(0);

    report();
    // The first report has set the window's slot to -1, so this one calls nothing and adds no log
    // line.
    report();

    EXPECT_EQ(harness_.readyCalls(), QStringList{QStringLiteral("readyToNextTimer(0)")});
    EXPECT_EQ(windowLog_.size(), 0);
    EXPECT_EQ(window_.members().indexSchedule, -1);
    const std::int64_t reported = harness_.nowMs();
    runUntilHandled(shared::WEPM_SCHEDULE_DURATION_TIME);
    // Counted from the report, not from the clock step: the entry goes on 3 seconds after it.
    EXPECT_EQ(*timeOf(shared::WEPM_SCHEDULE_DURATION_TIME) - reported, 3000);
}

// Entries of one instrument for the same second: one clock setting serves them all, as a second
// would replace the first, and its report lets each go on.
TEST_F(ScheduleWaitGuardTest, ClockStepsOfOneWindowGoOnWithItsOneReport)
{
    for (int entry = 0; entry < 3; ++entry)
        add(kOnInstrument | F::kSetClock);
    runUntilHandled(shared::WEPM_SCHEDULE_SET_CLOCK);
    // All three entries handle their own clock step, yet the window is asked to set its time only
    // once.
    ASSERT_EQ(countOf(shared::WEPM_SCHEDULE_SET_CLOCK), 3);
    EXPECT_EQ(harness_.windowCalls.count(QStringLiteral("setLocalTime")), 1);

    report();

    QStringList ready = harness_.readyCalls();
    // Which slot goes on first does not matter here, so the calls are sorted before they are
    // compared.
    ready.sort();
    EXPECT_EQ(ready, (QStringList{QStringLiteral("readyToNextTimer(0)"), QStringLiteral("readyToNextTimer(1)"),
                         QStringLiteral("readyToNextTimer(2)")}));
    runUntilHandled(shared::WEPM_SCHEDULE_DURATION_TIME);
    EXPECT_EQ(countOf(shared::WEPM_SCHEDULE_DURATION_TIME), 3);
}

TEST_F(ScheduleWaitGuardTest, LateSavingReportAfterTheCloseCallsNothing)
{
    add(kOnInstrument | F::kCloseWhileRecording);
    runUntilHandled(shared::WEPM_SCHEDULE_CLOSE);
    // This call was made by the closing step itself. The window still holds slot 0, so only the
    // state of the bridge can tell that the report comes too late.
    ASSERT_EQ(harness_.readyCalls(), QStringList{QStringLiteral("readyToNextTimer(0)")}) << "step 11's own call";
    ASSERT_EQ(window_.members().indexSchedule, 0);

    report();

    EXPECT_EQ(harness_.readyCalls().size(), 1);
    // Unlike a report without a slot, one that is turned away leaves a line in the window's log.
    EXPECT_EQ(windowLog_.size(), 1);
    runUntilHandled(shared::WEPM_SCHEDULE_OPEN);
    // The opening comes a full 60 seconds after the close, so the late report has not cut that
    // wait short.
    EXPECT_EQ(*timeOf(shared::WEPM_SCHEDULE_OPEN) - *timeOf(shared::WEPM_SCHEDULE_CLOSE), 60'000);
}

TEST_F(ScheduleWaitGuardTest, ExportReportWhileRecordingCallsNothing)
{
    QTemporaryDir data;
    window_.engine.folder = data.path();
    window_.engine.traceName = QStringLiteral("rec.trc");
    add(kOnInstrument | F::kExportTraces | F::kImportTraces);
    runUntilHandled(shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK);
    // Saving and export are handled at the same virtual moment, so the export's report arrives
    // while the recording is still running.
    ASSERT_EQ(timeOf(shared::WEPM_SCHEDULE_EXPORT_TRACE), timeOf(shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK));
    ASSERT_EQ(window_.members().indexSchedule, 0);

    report();

    EXPECT_TRUE(harness_.readyCalls().isEmpty());
    runUntilHandled(shared::WEPM_SCHEDULE_STOP_ACQUIRE);
    // The 60 seconds of the entry's duration and 3 more: the report has not ended the recording
    // early.
    EXPECT_EQ(*timeOf(shared::WEPM_SCHEDULE_STOP_ACQUIRE) - *timeOf(shared::WEPM_SCHEDULE_EXPORT_TRACE), 63'000);
}

}  // namespace
