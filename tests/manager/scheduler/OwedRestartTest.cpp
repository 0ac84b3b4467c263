// A run that ends its recording into memory with the acquisition owes the instrument a new
// start: the debt outlives a program killed before it is paid, and a window closed meanwhile
// leaves the operator told that the instrument stays stopped.

#include "manager/scheduler/steps/OwedRestarts.h"
#include "platform/sync/PumpUntil.h"
#include "shared/ScheduleFlags.h"
#include "shared/ScheduleSteps.h"
#include "tests/manager/scheduler/StepsHarness.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace F = shared::ScheduleFlags;
using namespace std::chrono_literals;
using scheduletest::StepsHarness;

constexpr std::uint32_t kOwedBoth = F::kByTime | F::kRecordOnInstrument | F::kRecordOnFile;
const QString kOwedKey = StepsHarness::kSerial;
const QString kOwedStop = QStringLiteral("setAcquisition(%1, 0)").arg(kOwedKey);
const QString kOwedStart = QStringLiteral("setAcquisition(%1, 1)").arg(kOwedKey);
const QString kResumed = kOwedKey + QStringLiteral(": the program ended before the acquisition that a planned recording "
                                               "stopped started again; it starts once its window shows");

// An instrument acquiring before its run, which recorded into its memory and has just been
// stopped at the planned end: its acquisition has not ended yet.
class OwedRestartTest : public ::testing::Test {
protected:
    OwedRestartTest() : window_(harness_.bindWindow())
    {
        engine().isAcquiring = true;
        const int slot = harness_.addEntry(kOwedBoth, 1h, 60);
        harness_.handle(shared::WEPM_SCHEDULE_DURATION_TIME, slot);
        harness_.handle(shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK_AND_FILE, slot);
        engine().isSaving = engine().onZelvark = true;
        harness_.base.clock.advance(1h + 62s);
        harness_.handle(shared::WEPM_SCHEDULE_STOP_ACQUIRE, slot);
        harness_.newLogLines();
    }

    shelltest::ScriptedEngine& engine() { return window_.engine; }
    bool owed() const { return QFileInfo::exists(harness_.base.folderPath + scheduler::OwedRestarts::kFileName); }
    // Virtual time in the watches' steps until what the test judges has come.
    bool lookUntil(const std::function<bool()>& came)
    {
        return platform::pumpUntil(
            [&] {
                harness_.base.clock.advance(200ms);
                return came();
            },
            30s);
    }
    bool logged(const QString& line) { return harness_.base.log.lines.contains(line); }
    // The instrument as a kill leaves it: stopped, and the program gone before its restart.
    void killAndStartAgain()
    {
        engine().isAcquiring = engine().isSaving = engine().onZelvark = false;
        harness_.restartProgram();
    }

    StepsHarness harness_;
    shelltest::FakeDeviceWindow& window_;
};

TEST_F(OwedRestartTest, ARestartOwedWhenTheProgramIsKilledIsCarriedOutAtItsNextStart)
{
    ASSERT_EQ(harness_.fleet.journal, QStringList{kOwedStop});
    EXPECT_TRUE(owed());
    killAndStartAgain();
    EXPECT_TRUE(logged(kResumed)) << harness_.base.log.lines.join(u'\n').toStdString();

    ASSERT_TRUE(lookUntil([&] { return harness_.fleet.journal.size() == 2; }));
    EXPECT_EQ(harness_.fleet.journal, (QStringList{kOwedStop, kOwedStart}));
    EXPECT_TRUE(owed()) << "settled before the acquisition runs";
    engine().isAcquiring = true;
    ASSERT_TRUE(lookUntil([&] { return !owed(); }));

    // Paid: the next start owes nothing.
    harness_.base.log.lines.clear();
    harness_.restartProgram();
    EXPECT_FALSE(logged(kResumed));
}

TEST_F(OwedRestartTest, ARestartOwedWithoutAWindowAtTheNextStartIsToldLeftStopped)
{
    harness_.unbindWindow();
    killAndStartAgain();
    EXPECT_TRUE(logged(kResumed)) << harness_.base.log.lines.join(u'\n').toStdString();

    ASSERT_TRUE(lookUntil([&] { return !owed(); }));

    EXPECT_TRUE(logged(kOwedKey + QStringLiteral(": a planned recording stopped the acquisition and the program ended before "
                                             "starting it again; no window shows it: the instrument is left stopped")))
        << harness_.base.log.lines.join(u'\n').toStdString();
    EXPECT_EQ(harness_.fleet.journal, QStringList{kOwedStop});
}

TEST_F(OwedRestartTest, AWindowClosedBeforeTheRestartLeavesTheOperatorToldTheInstrumentStaysStopped)
{
    harness_.unbindWindow();

    ASSERT_TRUE(lookUntil([&] { return !owed(); }));

    EXPECT_TRUE(logged(kOwedKey + QStringLiteral(": a planned recording stopped the acquisition and no window shows it to "
                                             "start its acquisition again: the instrument is left stopped")))
        << harness_.base.log.lines.join(u'\n').toStdString();
    EXPECT_EQ(harness_.fleet.journal, QStringList{kOwedStop});
}

}  // namespace
