// Stored entries whose instrument records already as they come to record, and entries in a row
// on an acquiring instrument, in the program started as main starts it, offscreen, its scheduler
// in virtual time on the simulated instruments. Every recording ends finished, no minute is in
// two files, and each planned interval lies in a recording.

#include "tests/manager/e2e/StoredScheduleFixture.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/fleet/commands/ModulePlotter.h"
#include "manager/shell/windows/WindowManager.h"

namespace {

using namespace e2etest;
using namespace std::chrono_literals;

// Acquiring since before the program starts.
const QString kAcquiring = QStringLiteral("QM3/1001");
const QString kIdle = QStringLiteral("QMA/1002");
// The key the device list gives a window.
QString listKey(const QString& serial)
{
    return serial.leftJustified(16, u' ');
}
constexpr double kFoundDurationSeconds = 4.0;
// The panel's defaults without setting the clock: the first entry of the instrument sets it,
// and the window reports one setting at a time.
constexpr std::uint32_t kWithoutClock = 0x362;
// A recording the program starts itself, on an instrument that already acquires, begins when the
// program handles the planned start: on a machine loaded with the sanitizer suite, a few seconds
// late.
constexpr qint64 kFoundLateStartMs = 4000;

class ScheduleFoundRecordingEndToEndTest : public StoredScheduleFixture {
protected:
    static void SetUpTestSuite()
    {
        ProgramFixture::SetUpTestSuite();
        useInstruments("nodes = 2\nnode.0.acquiring = 1\n");
    }

    devicewindow::FormPlotter* window(const QString& serial) { return deviceWindowOf(main(), serial); }

    bool acquiring(const QString& serial)
    {
        devicewindow::FormPlotter* shown = window(serial);
        return shown && shown->engine().acquiring();
    }

    // The operator opens the acquiring instrument's window and presses "Save"; its file.
    QString operatorSaves()
    {
        EXPECT_EQ(program_->wiring().windows().openWindow(listKey(kAcquiring), false, true), 0);
        devicewindow::FormPlotter* shown = window(kAcquiring);
        EXPECT_NE(shown, nullptr);
        if (!shown)
            return {};
        EXPECT_TRUE(platform::pumpUntil(
            [&] { return shown->engine().acquiring() && shown->tools().tool(QStringLiteral("ID_Save")).isEnabled(); },
            kGenerous));
        clickTool(*shown, "ID_Save");
        EXPECT_TRUE(platform::pumpUntil([&] { return shown->engine().saving() && !(traceFiles() - before_).isEmpty(); },
            kGenerous));
        const QSet<QString> files = traceFiles() - before_;
        return files.isEmpty() ? QString() : *files.begin();
    }

    // The only recording of the serial made since the start.
    std::vector<zvtest::TraceContent> recordingsOf(const QString& serial, std::size_t count)
    {
        EXPECT_TRUE(recordingsFinished()) << logLines().join(u'\n').toStdString();
        const std::map<QString, QStringList> recordings = newRecordings();
        EXPECT_EQ(recordings.size(), 1u);
        const auto found = recordings.find(serial);
        if (found == recordings.end())
            return {};
        EXPECT_EQ(static_cast<std::size_t>(found->second.size()), count) << found->second.join(u' ').toStdString();
        return finishedTraces(found->second);
    }

    void expectNoFailure()
    {
        EXPECT_TRUE(logLinesWith(QStringLiteral("SCHEDULE_SAVE_FAILED")).isEmpty()) << logLines().join(u'\n').toStdString();
    }

    // The log names the file that holds the run's minutes.
    void expectMinutesIn(const QString& file, int runs = 1)
    {
        EXPECT_EQ(logLinesWith(QStringLiteral("; the planned recording's minutes are in that file"))
                      .filter(QFileInfo(file).fileName())
                      .size(),
            runs)
            << logLines().join(u'\n').toStdString();
    }

    // The run ended the recording into memory that it started with the acquisition, which
    // starts again: the window acquires, records nothing, and offers "Save".
    void expectAcquiringAgain(int runs)
    {
        EXPECT_TRUE(runUntil(
            [&] {
                devicewindow::FormPlotter* shown = window(kAcquiring);
                return shown && shown->engine().acquiring() && !shown->engine().savingOnZelvark() &&
                    shown->tools().tool(QStringLiteral("ID_Save")).isEnabled() && !restartOwed();
            },
            std::chrono::seconds(kGenerous)))
            << logLines().join(u'\n').toStdString();
        EXPECT_EQ(logLinesWith(QStringLiteral(": the planned recording ended with the acquisition, which starts again"))
                      .filter(kAcquiring)
                      .size(),
            runs)
            << logLines().join(u'\n').toStdString();
    }
};

// The operator's recording holds the entry's minutes: it is neither cut nor recorded again, and
// goes on after the entry until the operator ends it.
TEST_F(ScheduleFoundRecordingEndToEndTest, AnEntryStartingWhileTheOperatorsSaveRecordsLeavesItAlone)
{
    storeEntry(kAcquiring, kFoundDurationSeconds);
    startProgram();
    ASSERT_EQ(entries(), 1);
    const QString file = operatorSaves();
    ASSERT_FALSE(file.isEmpty());

    ASSERT_TRUE(runsEnded()) << logLines().join(u'\n').toStdString();

    expectMinutesIn(file);
    devicewindow::FormPlotter* shown = window(kAcquiring);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->engine().saving()) << "the entry ended the operator's recording";
    EXPECT_EQ(traceFiles() - before_, QSet<QString>{file});
    program_->wiring().fleet().setAcquisition(listKey(kAcquiring), false);
    const std::vector<zvtest::TraceContent> traces = recordingsOf(kAcquiring, 1);
    ASSERT_EQ(traces.size(), 1u);
    expectCovers(traces.front(), runs_.front());
    expectNoFailure();
    saveGrab(main(), QStringLiteral("schedule-found-operators-save"));
}

// The first entry's recording holds the second's minutes; the first stops the acquisition it
// started at its end.
TEST_F(ScheduleFoundRecordingEndToEndTest, AnEntryInsideAnotherEntrysIntervalRecordsIntoItsFile)
{
    storeEntry(kIdle, 12.0);
    storeEntry(kIdle, kFoundDurationSeconds, 4s, kWithoutClock);
    startProgram();
    ASSERT_EQ(entries(), 2);

    ASSERT_TRUE(runsEnded()) << logLines().join(u'\n').toStdString();

    const std::vector<zvtest::TraceContent> traces = recordingsOf(kIdle, 1);
    ASSERT_EQ(traces.size(), 1u);
    for (const Run& run : runs_)
        expectCovers(traces.front(), run);
    expectMinutesIn(newRecordings()[kIdle].front());
    EXPECT_FALSE(acquiring(kIdle));
    expectNoFailure();
    saveGrab(main(), QStringLiteral("schedule-found-inside-another"));
}

// The first entry ends its recording with the acquisition it started: the second records the
// rest of its interval into a file of its own and stops the acquisition it started again.
TEST_F(ScheduleFoundRecordingEndToEndTest, AnEntryOutlastingTheRecordingItFoundRecordsTheRestItself)
{
    storeEntry(kIdle, 6.0);
    storeEntry(kIdle, 10.0, 3s, kWithoutClock);
    startProgram();
    ASSERT_EQ(entries(), 2);

    ASSERT_TRUE(runsEnded()) << logLines().join(u'\n').toStdString();

    const std::vector<zvtest::TraceContent> traces = recordingsOf(kIdle, 2);
    ASSERT_EQ(traces.size(), 2u);
    expectCovers(traces.front(), runs_.front());
    EXPECT_GE(spanOf(traces.back()).ends, *runs_.back().wallEnd);
    expectNoMinuteTwice(traces);
    EXPECT_EQ(logLinesWith(QStringLiteral("the planned recording records the rest into a file of its own")).size(), 1)
        << logLines().join(u'\n').toStdString();
    EXPECT_FALSE(acquiring(kIdle));
    expectNoFailure();
    saveGrab(main(), QStringLiteral("schedule-found-outlasting"));
}

// A second entry after the first has ended: each run ends the recording into memory that it
// started, so each records a file of its own, dated in its own interval, and between them the
// instrument acquires without recording into its memory.
TEST_F(ScheduleFoundRecordingEndToEndTest, TwoEntriesInARowEachRecordAFileOfTheirOwn)
{
    storeEntry(kAcquiring, kFoundDurationSeconds);
    storeEntry(kAcquiring, kFoundDurationSeconds, 40s);
    startProgram();
    ASSERT_EQ(entries(), 2);

    ASSERT_TRUE(runUntil([&] { return entries() == 1; }, 120s)) << logLines().join(u'\n').toStdString();
    expectAcquiringAgain(1);
    ASSERT_EQ(entries(), 1) << "the second run began before the first had ended";
    ASSERT_TRUE(runUntil([&] { return entries() == 0; }, 120s)) << logLines().join(u'\n').toStdString();
    expectAcquiringAgain(2);

    const std::vector<zvtest::TraceContent> traces = recordingsOf(kAcquiring, 2);
    ASSERT_EQ(traces.size(), 2u);
    for (std::size_t run = 0; run < traces.size(); ++run) {
        SCOPED_TRACE(run);
        expectCovers(traces[run], runs_[run], kFoundLateStartMs);
    }
    expectNoMinuteTwice(traces);
    expectNoFailure();
    saveGrab(main(), QStringLiteral("schedule-acquiring-two-in-a-row"));
}

}  // namespace
