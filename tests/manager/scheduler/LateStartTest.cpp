// A run whose program is held up at its clock step, as a busy GUI thread holds it: the recording
// starts at the planned second when the run leaves time for it and stops at the planned end;
// a start that is late anyway says how late, on the entry's row and in the log.

#include "manager/devicewindow/events/ScheduleRelease.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/scheduler/ScheduleGrid.h"
#include "shared/ScheduleFlags.h"
#include "shared/ScheduleSteps.h"
#include "tests/manager/scheduler/StepsHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using namespace std::chrono_literals;
namespace F = shared::ScheduleFlags;
using scheduletest::HandledStep;
using scheduletest::StepsHarness;

constexpr std::uint32_t kClockThenFile = F::kByTime | F::kSetClock | F::kRecordOnFile;

std::optional<std::int64_t> timeOf(const StepsHarness& harness, std::int64_t step)
{
    const auto found = std::find_if(harness.handled.begin(), harness.handled.end(),
        [step](const HandledStep& handled) { return handled.step == step; });
    return found == harness.handled.end() ? std::nullopt : std::optional<std::int64_t>(found->atMs);
}

// The window's engine reports the clock set: the window hands the entry's wait back.
void reportClockSet(StepsHarness& harness, shelltest::FakeDeviceWindow& window)
{
    devicewindow::WindowState state;
    static_cast<shell::DeviceWindowMembers&>(state) = window.members();
    devicewindow::ScheduleRelease(state, harness.port, harness.base.bridge, [](const QString&) {}).release();
    window.members().indexSchedule = state.indexSchedule;
}

struct HeldUpCase {
    const char* name;
    std::chrono::seconds heldUp;
    // From the entry's registration, a minute ahead of its start.
    std::int64_t savingMs;
    QString status;
    QStringList lateLines;
};

TEST(LateStartTest, AClockStepHeldUpMovesNeitherTheStartNorTheStop)
{
    const HeldUpCase cases[] = {
        {"held up 5 s", 5s, 60'000, QStringLiteral("Saving on file..."), {}},
        {"held up 40 s", 40s, 95'000, QStringLiteral("Saving on file... 35 s late"),
            {QStringLiteral("Schedule: the recording of \"QM3/2001\" planned for 09:08:03 starts 35 s late")}},
    };
    for (const HeldUpCase& c : cases) {
        SCOPED_TRACE(c.name);
        StepsHarness harness;
        shelltest::FakeDeviceWindow& window = harness.bindWindow();
        harness.fleet.observer = [&window](const QString& call) {
            if (call == QStringLiteral("setAcquisition(%1, 1)").arg(StepsHarness::kSerial))
                window.engine.isAcquiring = true;
        };
        const std::int64_t origin = harness.nowMs();
        const int slot = harness.addEntry(kClockThenFile, 60s, 60);
        harness.advance(47s);
        ASSERT_EQ(timeOf(harness, shared::WEPM_SCHEDULE_SET_CLOCK), origin + 47'000);
        ASSERT_EQ(window.members().indexSchedule, slot);

        harness.base.clock.advance(c.heldUp);
        harness.advance(2s);
        reportClockSet(harness, window);
        for (int second = 0; second < 600 && !timeOf(harness, shared::WEPM_SCHEDULE_SAVING_ON_FILE); ++second)
            harness.advance(1s);

        EXPECT_EQ(timeOf(harness, shared::WEPM_SCHEDULE_SAVING_ON_FILE), origin + c.savingMs);
        EXPECT_EQ(harness.cell(1, scheduler::ScheduleGrid::kStatusColumn), c.status);
        EXPECT_EQ(harness.fleet.journal.filter(QStringLiteral("startSavingOnFile")).size(), 1);
        harness.advance(1h);
        EXPECT_EQ(timeOf(harness, shared::WEPM_SCHEDULE_STOP_ACQUIRE), origin + 123'000) << "the planned end and 3 s";
        const QStringList lines = harness.newLogLines();
        EXPECT_EQ(lines.filter(QStringLiteral(" late")), c.lateLines);
        EXPECT_TRUE(lines.filter(QStringLiteral("SCHEDULE_SAVE_FAILED")).isEmpty()) << lines.join(u'\n').toStdString();
    }
}

}  // namespace
