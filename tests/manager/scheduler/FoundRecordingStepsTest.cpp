// A run whose instrument records already as it comes to record: the operator's Save, or another
// entry's recording. It leaves that recording alone, says where its minutes are, stops nothing
// it did not start, and records the rest of its interval itself should that recording end first.

#include "manager/scheduler/ScheduleGrid.h"
#include "manager/scheduler/steps/OwedRestarts.h"
#include "manager/scheduler/steps/WindowSteps.h"
#include "platform/sync/PumpUntil.h"
#include "shared/ScheduleFlags.h"
#include "shared/ScheduleSteps.h"
#include "tests/manager/scheduler/StepsHarness.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace F = shared::ScheduleFlags;
using namespace std::chrono_literals;
using scheduler::ScheduleGrid;
using scheduletest::StepsHarness;

constexpr std::uint32_t kFoundBoth = F::kByTime | F::kRecordOnInstrument | F::kRecordOnFile;
const QString kFoundKey = StepsHarness::kSerial;
const QString kFound = QStringLiteral("Traces 2014-03-05 09.07.03.trc");
const QString kSaveClick = QStringLiteral("click(0,ID_Save,1)");
const QString kFoundStop = QStringLiteral("setAcquisition(%1, 0)").arg(kFoundKey);
const QString kFoundStart = QStringLiteral("setAcquisition(%1, 1)").arg(kFoundKey);

class FoundRecordingStepsTest : public ::testing::Test {
protected:
    FoundRecordingStepsTest() : window_(harness_.bindWindow())
    {
        engine().isAcquiring = true;
        engine().isSaving = true;
        engine().onZelvark = true;
        engine().traceName = kFound;
        slot_ = harness_.addEntry(kFoundBoth, 1h, 60);
        harness_.handle(shared::WEPM_SCHEDULE_DURATION_TIME, slot_);
        harness_.handle(shared::WEPM_SCHEDULE_START_ACQUIRE, slot_);
        // The fleet starts nothing on an acquiring window.
        harness_.fleet.journal.clear();
        harness_.handle(shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK_AND_FILE, slot_);
    }

    shelltest::ScriptedEngine& engine() { return window_.engine; }
    QString status() const { return harness_.cell(1, ScheduleGrid::kStatusColumn); }
    // The bridge's stop, past the planned end.
    void stopAtTheEnd()
    {
        harness_.base.clock.advance(1h + 62s);
        harness_.handle(shared::WEPM_SCHEDULE_STOP_ACQUIRE, slot_);
    }
    bool clicked() const { return window_.memberCalls.contains(kSaveClick); }

    StepsHarness harness_;
    shelltest::FakeDeviceWindow& window_;
    int slot_ = -1;
};

TEST_F(FoundRecordingStepsTest, TheRunLeavesTheRecordingItFindsAloneAndSaysWhereItsMinutesAre)
{
    EXPECT_FALSE(clicked()) << window_.memberCalls.join(u' ').toStdString();
    EXPECT_TRUE(harness_.windowCalls.filter(QStringLiteral("setDuration")).isEmpty())
        << harness_.windowCalls.join(u' ').toStdString();
    EXPECT_TRUE(harness_.fleet.journal.isEmpty()) << harness_.fleet.journal.join(u' ').toStdString();
    EXPECT_TRUE(harness_.newLogLines().contains(kFoundKey + QStringLiteral(": recording already, into \"") + kFound +
        QStringLiteral("\"; the planned recording's minutes are in that file")));
    EXPECT_EQ(status(), QStringLiteral("In ") + kFound);
    harness_.windowCalls.clear();

    stopAtTheEnd();

    EXPECT_TRUE(harness_.fleet.journal.isEmpty()) << harness_.fleet.journal.join(u' ').toStdString();
    EXPECT_TRUE(harness_.windowCalls.isEmpty()) << harness_.windowCalls.join(u' ').toStdString();
    EXPECT_FALSE(clicked());
    EXPECT_TRUE(harness_.newLogLines().filter(QStringLiteral("SCHEDULE_SAVE_FAILED")).isEmpty());
}

TEST_F(FoundRecordingStepsTest, TheClockOfAnInstrumentThatRecordsIsLeftAsItIs)
{
    harness_.windowCalls.clear();
    harness_.base.bridge.calls.clear();

    harness_.handle(shared::WEPM_SCHEDULE_SET_CLOCK, slot_);

    EXPECT_TRUE(harness_.windowCalls.isEmpty()) << harness_.windowCalls.join(u' ').toStdString();
    EXPECT_EQ(harness_.readyCalls(), QStringList{QStringLiteral("readyToNextTimer(%1)").arg(slot_)});
    EXPECT_EQ(window_.members().indexSchedule, -1);
}

// What the run finds: a recording into the instrument's memory and on file, a Save just pressed
// that reports its recording into memory a moment later, or a recording on file alone.
enum class Found { InMemory, SaveJustPressed, OnFile };

// How the recording found ends before the planned end, and what the run then stops at its end:
// what it started itself.
struct EndedEarlyCase {
    const char* name;
    Found found;
    // The acquisition ends with the recording.
    bool acquisitionEnds;
    // Another run stopped the acquisition to end its recording and starts it again.
    bool restartOwed;
    QStringList startCalls;
};

TEST(FoundRecordingEndsFirstTest, TheRunRecordsTheRestItselfAndStopsWhatItStarted)
{
    const EndedEarlyCase cases[] = {
        {"AcquisitionEnds", Found::InMemory, true, false, {kFoundStart}},
        {"AcquisitionGoesOn", Found::InMemory, false, false, {}},
        {"AnotherRunRestartsIt", Found::InMemory, true, true, {}},
        {"SaveReportedAfterTheRunFoundIt", Found::SaveJustPressed, true, false, {kFoundStart}},
        {"FileRecordingEndingWithTheAcquisition", Found::OnFile, true, false, {kFoundStart}},
    };
    for (const EndedEarlyCase& c : cases) {
        SCOPED_TRACE(c.name);
        StepsHarness harness;
        shelltest::FakeDeviceWindow& window = harness.bindWindow();
        window.engine.isAcquiring = true;
        window.engine.isSaving = window.engine.onZelvark = c.found == Found::InMemory;
        window.engine.onFile = c.found == Found::OnFile;
        if (c.found == Found::SaveJustPressed)
            window.pressedTools.insert(scheduler::WindowSteps::kSaveTool);
        else
            window.engine.traceName = kFound;
        const int slot = harness.addEntry(kFoundBoth, 1h, 60);
        harness.handle(shared::WEPM_SCHEDULE_DURATION_TIME, slot);
        harness.handle(shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK_AND_FILE, slot);
        EXPECT_FALSE(window.memberCalls.contains(kSaveClick)) << window.memberCalls.join(u' ').toStdString();
        if (c.restartOwed) {
            QFile owed(harness.base.folderPath + scheduler::OwedRestarts::kFileName);
            ASSERT_TRUE(owed.open(QIODevice::WriteOnly));
            owed.write(kFoundKey.toUtf8() + '\n');
        }
        harness.newLogLines();
        // Virtual time in the watches' steps until what the test judges has come.
        const auto look = [&](const std::function<bool()>& came) {
            return platform::pumpUntil(
                [&] {
                    harness.base.clock.advance(200ms);
                    return came();
                },
                30s);
        };

        if (c.found == Found::SaveJustPressed) {
            window.engine.isSaving = window.engine.onZelvark = true;
            window.engine.traceName = kFound;
            ASSERT_TRUE(look([&] { return !harness.newLogLines().filter(kFound).isEmpty(); }));
        }
        window.engine.isSaving = window.engine.onZelvark = window.engine.onFile = false;
        window.pressedTools.remove(scheduler::WindowSteps::kSaveTool);
        window.engine.isAcquiring = !c.acquisitionEnds;
        ASSERT_TRUE(look([&] { return !harness.newLogLines().isEmpty() || !harness.fleet.journal.isEmpty(); }));
        if (c.acquisitionEnds) {
            ASSERT_TRUE(look([&] { return harness.fleet.journal.size() == c.startCalls.size(); }));
            EXPECT_FALSE(window.memberCalls.contains(kSaveClick)) << "saving before the acquisition runs";
            window.engine.isAcquiring = true;
        }
        ASSERT_TRUE(look([&] { return window.memberCalls.contains(kSaveClick); }));
        EXPECT_EQ(harness.fleet.journal, c.startCalls);
        EXPECT_EQ(harness.cell(1, ScheduleGrid::kStatusColumn), QStringLiteral("Saving on Zelvark & file..."));
        window.engine.isSaving = window.engine.onZelvark = true;

        harness.base.clock.advance(1h + 62s);
        harness.handle(shared::WEPM_SCHEDULE_STOP_ACQUIRE, slot);

        EXPECT_EQ(harness.fleet.journal, c.startCalls + QStringList{kFoundStop});
        const QStringList lines = harness.base.log.lines;
        EXPECT_EQ(lines.filter(QStringLiteral("ended before the planned end; the planned recording records the rest into a file of its own")).size(), 1)
            << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines.filter(QStringLiteral("SCHEDULE_SAVE_FAILED")).isEmpty()) << lines.join(u'\n').toStdString();
    }
}

// The operator's recording on file alone: left alone as any found recording, and since its end
// leaves the instrument acquiring, the run records the rest at once.
TEST(FoundFileRecordingTest, IsLeftAloneAndTheRunRecordsTheRestAsSoonAsItEnds)
{
    constexpr int kMostLooks = 25;
    StepsHarness harness;
    shelltest::FakeDeviceWindow& window = harness.bindWindow();
    window.engine.isAcquiring = window.engine.onFile = true;
    window.engine.traceName = kFound;
    const int slot = harness.addEntry(kFoundBoth, 1h, 60);
    harness.handle(shared::WEPM_SCHEDULE_DURATION_TIME, slot);
    harness.handle(shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK_AND_FILE, slot);
    EXPECT_FALSE(window.memberCalls.contains(kSaveClick)) << window.memberCalls.join(u' ').toStdString();
    EXPECT_EQ(harness.cell(1, ScheduleGrid::kStatusColumn), QStringLiteral("In ") + kFound);

    // The watch looks once every 200 ms of the virtual clock; a run waiting for the acquisition's
    // end would wait a minute of it.
    window.engine.onFile = false;
    const auto saved = [&] { return window.memberCalls.contains(kSaveClick); };
    for (int looks = 0; !saved() && looks < kMostLooks; ++looks) {
        harness.base.clock.advance(200ms);
        platform::pumpUntil(saved, 200ms);
    }
    EXPECT_TRUE(saved()) << "the run waited for an acquisition end that never comes";
    EXPECT_TRUE(harness.fleet.journal.isEmpty()) << harness.fleet.journal.join(u' ').toStdString();
}

}  // namespace
