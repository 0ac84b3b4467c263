// The steps for an entry whose instrument a device window shows: what each asks of the window,
// its engine and the fleet, and which hand the entry's wait over to the window.

#include "manager/scheduler/ModuleSchedule.h"
#include "manager/scheduler/ScheduleGrid.h"
#include "shared/ScheduleFlags.h"
#include "shared/ScheduleSteps.h"
#include "platform/sync/PumpUntil.h"
#include "tests/manager/scheduler/StepsHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace F = shared::ScheduleFlags;
using scheduler::ScheduleGrid;
using scheduletest::StepsHarness;

// Hands single schedule steps to a harness with a scripted device window and checks what they
// leave behind: recorded calls, the row's status, log lines. A typical test adds an entry, sets
// the engine's state by hand, handles a step and moves the harness's clock on to where the next
// effect is due. Order counts around the Duration step: what the engine shows then is what the run
// found, and what it shows later is put down to the run. A step either lets its entry go on, seen
// as a readyToNextTimer call, or leaves the entry's slot in the window's indexSchedule, where -1
// means none.
constexpr std::uint32_t kRecordedOnInstrument = F::kByTime | F::kRecordOnInstrument;
// Both added flags matter to the import step: with kImportTraces but without kCloseWhileRecording
// it downloads nothing and lets the entry go on.
constexpr std::uint32_t kImportAfterClosing = kRecordedOnInstrument | F::kImportTraces | F::kCloseWhileRecording;
const QString kExportTool = QStringLiteral("ID_ExpFile");
const QString kKey = StepsHarness::kSerial;

QString readyCall(int slot)
{
    return QStringLiteral("readyToNextTimer(%1)").arg(slot);
}

// The bound window belongs to a harness that the whole test shares. Tests that run several cases
// with different engine states build a fresh harness for each case instead, so that no row,
// journal or engine state carries over.
class StepsWithWindowTest : public ::testing::Test {
protected:
    // window_ is initialised from harness_, so harness_ has to stay declared before it: members
    // are built in the order of their declaration.
    StepsWithWindowTest() : window_(harness_.bindWindow()) {}

    // The entry begins one hour from the harness's present, so with the default 60 seconds its
    // planned end lies 61 minutes ahead. The clock advances in the tests below are counted from
    // that.
    int add(std::uint32_t flags, double duration = 60)
    {
        const int slot = harness_.addEntry(flags, std::chrono::hours(1), duration);
        // Forgets the calls and log lines that adding the entry caused, so that a test can compare
        // the full lists with what its step alone produced.
        harness_.windowCalls.clear();
        harness_.newLogLines();
        return slot;
    }
    // The export of an import, with the engine's recording in data.
    void exportImport(const QString& site, bool defaultName)
    {
        // The engine's folder is the root that the exported file has to stay under. Which parts
        // follow depends on defaultName: with it the path is "Imported file", then part, then the
        // trace name; without it, one folder made from the site text, then the trace name.
        engine().folder = data_.path();
        engine().part = QStringLiteral("QM3 site/2014");
        engine().traceName = QStringLiteral("rec.trc");
        engine().siteText = site;
        engine().namedByDefault = defaultName;
        // The engine is filled in before the step because the step builds the file's name from
        // these fields while it is handled.
        harness_.handle(shared::WEPM_SCHEDULE_EXPORT_TRACE, add(kImportAfterClosing));
    }
    shelltest::ScriptedEngine& engine() { return window_.engine; }
    // Row 1 is the entry in slot 0, as the grid's row 0 is not an entry's. Tests whose entry may
    // sit in another slot read the cell at slot + 1 instead.
    QString status() const { return harness_.cell(1, ScheduleGrid::kStatusColumn); }

    StepsHarness harness_;
    // Refers to the window that the harness bound first; the test changes its engine and reads its
    // recorded calls through it.
    shelltest::FakeDeviceWindow& window_;
    QTemporaryDir data_;
};

TEST_F(StepsWithWindowTest, ExportOfAFileRecordingFollowsTheExportFlag)
{
    struct Case {
        std::uint32_t flags;
        bool exported;
    };
    for (const Case& c : {Case{F::kRecordOnFile | F::kExportTraces, true}, Case{F::kRecordOnFile, false}}) {
        SCOPED_TRACE(c.flags);
        // Tool and engine start in the opposite state to the one expected, so a step that did
        // nothing would fail in both cases. With the export flag they start off and must end on;
        // without it they start on and must end off.
        window_.setToolPressed(kExportTool, !c.exported, false);
        engine().exporting = !c.exported;
        const int slot = add(F::kByTime | c.flags);

        harness_.handle(shared::WEPM_SCHEDULE_EXPORT_TRACE, slot);

        EXPECT_EQ(window_.isToolPressed(kExportTool), c.exported);
        EXPECT_EQ(engine().exporting, c.exported);
        // The step sets the tool and the engine directly. Going through the click would show up
        // here, as it does for ID_Save in the saving steps.
        EXPECT_TRUE(window_.memberCalls.isEmpty()) << "no click handling";
        EXPECT_EQ(window_.members().indexSchedule, -1);
        // Each pass adds another entry to the same harness, so the slots are 0 and then 1 and
        // their rows 1 and 2.
        EXPECT_EQ(harness_.cell(slot + 1, ScheduleGrid::kStatusColumn), QStringLiteral("Exporting trace ..."));
    }
    // Checked after both cases: a file's export neither reports the entry ready nor, with
    // indexSchedule at -1, leaves a wait with the window.
    EXPECT_TRUE(harness_.readyCalls().isEmpty());
}

TEST_F(StepsWithWindowTest, ExportOfAnImportWritesTheImportedFileAndAwaitsTheReport)
{
    exportImport(QStringLiteral("site"), true);

    // The slash inside part is kept here and gives two folder levels, "QM3 site" and "2014". The
    // site text "site" is not used, as the file is named by default.
    const QString name = data_.path() + QStringLiteral("/Imported file/QM3 site/2014/rec.trc");
    EXPECT_EQ(harness_.windowCalls, QStringList{QStringLiteral("exportTRC2DAT(%1, 0, -1)").arg(name)});
    EXPECT_EQ(window_.members().nameFile, name);
    EXPECT_EQ(window_.banners,
        QStringList{QStringLiteral("Please wait ...|%1|5").arg(shelltest::FakeDeviceWindow::kInfoColour)});
    // The wait is handed over as a pair, the entry's slot and its timer id. A slot alone can
    // change when an earlier entry is removed.
    EXPECT_EQ(window_.members().indexSchedule, 0);
    EXPECT_EQ(window_.members().scheduleTimerId, harness_.entry(0).timerId);
    EXPECT_TRUE(harness_.readyCalls().isEmpty());
    EXPECT_EQ(status(), QStringLiteral("Exporting trace ..."));
}

TEST_F(StepsWithWindowTest, ExportOfAnImportMakesOneCleanedSiteFolder)
{
    // Slashes are dropped from the site text and the blank at its end is trimmed, so "a/../b "
    // becomes the single folder name "a..b". Were the slashes kept, the text would name a path
    // with a step upwards in it.
    exportImport(QStringLiteral("a/../b "), false);

    // Lists everything in the data folder, hidden names aside, so a second folder made from a part
    // of the site text would show up.
    EXPECT_EQ(QDir(data_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("a..b")});
    EXPECT_EQ(harness_.windowCalls,
        QStringList{QStringLiteral("exportTRC2DAT(%1/a..b/rec.trc, 0, -1)").arg(data_.path())});
}

TEST_F(StepsWithWindowTest, ExportOfAnImportOutsideTheDataFolderReleasesTheWaitAtOnce)
{
    QTemporaryDir elsewhere;
    // Makes "site" inside the data folder a link to another folder. The path as text still begins
    // with the data folder, so only a check that resolves links can tell that the file would land
    // elsewhere.
    ASSERT_TRUE(QFile::link(elsewhere.path(), data_.path() + QStringLiteral("/site")));

    exportImport(QStringLiteral("site"), false);

    EXPECT_TRUE(harness_.windowCalls.isEmpty()) << "nothing exported";
    EXPECT_EQ(harness_.newLogLines(),
        QStringList{QStringLiteral("SCHEDULE_EXPORT_TRACE skipped: %1 (no file under %2)").arg(kKey, data_.path())});
    // With nothing exported no report from the window will come, so the step has to let the entry
    // go on itself; otherwise the entry would wait for a report that nothing sends.
    EXPECT_EQ(harness_.readyCalls(), QStringList{readyCall(0)});
    EXPECT_EQ(window_.members().indexSchedule, -1);
    // Neither side may keep the wait: the window holds no slot, and the port finds no entry
    // waiting under this timer id.
    EXPECT_EQ(harness_.port.slotAwaitingReport(harness_.entry(0).timerId), -1);
}

TEST_F(StepsWithWindowTest, ExportOfAnImportFollowsItsEntryMovedWhileTheBannerShows)
{
    add(kRecordedOnInstrument);
    // This is slot 1, behind the entry that is removed during the step, so it has moved to slot 0
    // by the time the step hands over its wait.
    const int slot = add(kImportAfterClosing);
    engine().folder = data_.path();
    engine().traceName = QStringLiteral("rec.trc");
    // Only posted here: the removal runs when the step lets events be handled while its banner
    // shows, which puts it between the step's start and its export.
    QMetaObject::invokeMethod(
        &harness_.area, [this] { harness_.port.module()->removeSchedule(0); }, Qt::QueuedConnection);

    harness_.handle(shared::WEPM_SCHEDULE_EXPORT_TRACE, slot);

    // Two rows are the heading and the one entry left, which proves that the removal did run
    // during the step.
    ASSERT_EQ(harness_.rows(), 2);
    EXPECT_EQ(harness_.windowCalls.size(), 1);
    // The slot after the move. The value 1 that the step was called with would point past the only
    // entry left.
    EXPECT_EQ(window_.members().indexSchedule, 0);
    EXPECT_EQ(status(), QStringLiteral("Exporting trace ..."));
}

TEST_F(StepsWithWindowTest, ImportDownloadsTheSiteJustRecorded)
{
    struct Case {
        std::int32_t site;
        std::int32_t downloaded;
    };
    // The site to download is the one before the engine's siteIndex, wrapping round at the first:
    // index 5 gives 4, and index 1 of 8 sites gives 8 rather than 0.
    for (const Case& c : {Case{1, 8}, Case{5, 4}}) {
        SCOPED_TRACE(c.site);
        engine().siteIndex = c.site;
        engine().sites = 8;
        harness_.fleet.journal.clear();
        const int slot = add(kImportAfterClosing);

        harness_.handle(shared::WEPM_SCHEDULE_IMPORT_TRACE, slot);

        EXPECT_EQ(harness_.fleet.journal, QStringList{QStringLiteral("startDownload(%1, 1, %2)").arg(kKey).arg(c.downloaded)});
        // The download takes time, so the wait goes to the window, and no readyToNextTimer call is
        // made in either case.
        EXPECT_EQ(window_.members().indexSchedule, slot);
        EXPECT_EQ(harness_.cell(slot + 1, ScheduleGrid::kStatusColumn), QStringLiteral("Importing trace ..."));
    }
    EXPECT_TRUE(harness_.readyCalls().isEmpty());
}

TEST_F(StepsWithWindowTest, ImportWithNothingToDownloadGoesOnAtOnce)
{
    struct Case {
        const char* name;
        std::uint32_t flags;
        bool acquiring;
        const char* why;
    };
    // Two reasons to download nothing: an instrument still acquiring, which the log names, and an
    // entry whose window stays open while it records, which the log gives no reason for.
    for (const Case& c : {Case{"acquiring", kImportAfterClosing, true, " (still acquiring)"},
             Case{"window kept open", kRecordedOnInstrument | F::kImportTraces, false, ""}}) {
        SCOPED_TRACE(c.name);
        auto harness = std::make_unique<StepsHarness>();
        shelltest::FakeDeviceWindow& window = harness->bindWindow();
        window.engine.isAcquiring = c.acquiring;
        const int slot = harness->addEntry(c.flags);
        harness->newLogLines();

        harness->handle(shared::WEPM_SCHEDULE_IMPORT_TRACE, slot);

        EXPECT_TRUE(harness->fleet.journal.isEmpty());
        EXPECT_EQ(harness->newLogLines(),
            QStringList{QStringLiteral("SCHEDULE_IMPORT_TRACE skipped: ") + kKey + QString::fromLatin1(c.why)});
        // As no download will report its end, the step lets the entry go on in the same call and
        // leaves no slot with the window.
        EXPECT_EQ(harness->readyCalls(), QStringList{readyCall(slot)});
        EXPECT_EQ(window.members().indexSchedule, -1);
    }
}

// The window of a run that closes it while the instrument records is hidden, still bound: a
// second past the planned end the run stops the acquisition it started, and the import
// downloads the site recorded into once the acquisition has ended.
TEST_F(StepsWithWindowTest, ARunClosingItsWindowWhileRecordingEndsItsRecordingAndImportsIt)
{
    const int slot = add(kImportAfterClosing, 60);
    harness_.handle(shared::WEPM_SCHEDULE_DURATION_TIME, slot);
    // Set only after the Duration step, so the run counts the acquisition as its own and may stop
    // it. Were it set before that step, the saving step would record on file instead, as the next
    // test shows.
    engine().isAcquiring = true;
    engine().onZelvark = true;
    engine().siteIndex = 3;
    engine().sites = 4;
    harness_.handle(shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK, slot);
    // Clears what the earlier steps did, so the lists below begin with the closing step.
    harness_.fleet.journal.clear();
    harness_.windowCalls.clear();
    harness_.opener.calls.clear();

    harness_.handle(shared::WEPM_SCHEDULE_CLOSE, slot);
    // The window is only hidden. It has to stay bound, since its engine and its indexSchedule are
    // still needed for the stop and the import.
    EXPECT_EQ(harness_.windowCalls, QStringList{QStringLiteral("hide(0)")});
    EXPECT_TRUE(harness_.opener.calls.isEmpty()) << harness_.opener.calls.join(u' ').toStdString();

    // The instrument has gone on to its next site meanwhile.
    engine().siteIndex = 4;
    // The run ends at 61 minutes, so this is 60 minutes 58 seconds. Opening the window again at
    // that point must not end the recording, and the 3 seconds after it lead to 61:01, when the
    // stop is due.
    harness_.base.clock.advance(std::chrono::minutes(61) - std::chrono::seconds(2));
    harness_.handle(shared::WEPM_SCHEDULE_OPEN, slot);
    EXPECT_TRUE(harness_.fleet.journal.isEmpty());
    harness_.base.clock.advance(std::chrono::seconds(3));
    ASSERT_TRUE(platform::pumpUntil([&] { return !harness_.fleet.journal.isEmpty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(harness_.fleet.journal, QStringList{QStringLiteral("setAcquisition(%1, 0)").arg(kKey)});

    // The acquisition ends a while after the import step came.
    harness_.handle(shared::WEPM_SCHEDULE_IMPORT_TRACE, slot);
    // The stop was sent, but the scripted engine still shows the acquisition, as a fleet call does
    // not change its state. The import therefore sends nothing yet and leaves the wait with the
    // window.
    EXPECT_EQ(harness_.fleet.journal.size(), 1);
    EXPECT_EQ(window_.members().indexSchedule, slot);
    engine().isAcquiring = false;
    // The end of the acquisition is noticed by a look on the harness's clock, so the clock has to
    // move on before the download can start.
    harness_.base.clock.advance(std::chrono::milliseconds(200));
    ASSERT_TRUE(platform::pumpUntil([&] { return harness_.fleet.journal.size() == 2; }, std::chrono::seconds(30)));
    // Site 3, where the recording was made, although the engine's siteIndex is 4 by now.
    EXPECT_EQ(harness_.fleet.journal.back(), QStringLiteral("startDownload(%1, 1, 3)").arg(kKey));
    // The one ready call comes from the saving step, which lets the entry go on to its closing.
    // The import adds none, as its download is still under way.
    EXPECT_TRUE(harness_.readyCalls().filter(readyCall(slot)).size() == 1) << harness_.readyCalls().join(u' ').toStdString();
    EXPECT_TRUE(harness_.newLogLines().filter(QStringLiteral("SCHEDULE_SAVE_FAILED")).isEmpty());
}

// On an instrument that acquired before the run, the window stays bound and records on file
// with the instrument; the run ends that file a second past the planned end and the
// acquisition goes on; there is nothing to import.
TEST_F(StepsWithWindowTest, ARunClosingItsWindowOnAnAcquiringInstrumentRecordsOnFile)
{
    // Set before the Duration step, which makes this an acquisition that the run found and must
    // not stop.
    engine().isAcquiring = true;
    const int slot = add(kImportAfterClosing, 60);
    harness_.handle(shared::WEPM_SCHEDULE_DURATION_TIME, slot);
    harness_.newLogLines();

    harness_.handle(shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK, slot);
    // The step asked for a recording on the instrument, yet Save is pressed in the window and the
    // fleet gets no call: recording into the memory could only be ended by stopping an acquisition
    // that is not the run's.
    EXPECT_EQ(window_.memberCalls, QStringList{QStringLiteral("click(0,ID_Save,1)")});
    EXPECT_TRUE(harness_.fleet.journal.isEmpty()) << harness_.fleet.journal.join(u' ').toStdString();
    EXPECT_EQ(harness_.readyCalls(), QStringList{readyCall(slot)});
    EXPECT_EQ(harness_.newLogLines(),
        QStringList{kKey + QStringLiteral(": acquiring before the planned recording, which records on file")});
    // The scripted engine does not react to the click, so the test sets the state that a
    // successful Save would leave.
    engine().isSaving = true;
    harness_.handle(shared::WEPM_SCHEDULE_CLOSE, slot);
    harness_.windowCalls.clear();

    harness_.base.clock.advance(std::chrono::minutes(61) + std::chrono::seconds(1));
    ASSERT_TRUE(platform::pumpUntil([&] { return !harness_.windowCalls.isEmpty(); }, std::chrono::seconds(30)));
    // The end of the run closes the file and nothing else; the empty fleet journal shows that the
    // acquisition was not stopped.
    EXPECT_EQ(harness_.windowCalls, QStringList{QStringLiteral("savingOnFile=0")});
    EXPECT_TRUE(harness_.fleet.journal.isEmpty());

    harness_.handle(shared::WEPM_SCHEDULE_IMPORT_TRACE, slot);
    EXPECT_TRUE(harness_.fleet.journal.isEmpty());
    EXPECT_EQ(harness_.newLogLines().filter(QStringLiteral("SCHEDULE_")),
        QStringList{QStringLiteral("SCHEDULE_IMPORT_TRACE skipped: ") + kKey + QStringLiteral(" (recorded on file: the acquisition goes on)")});
    // The list keeps earlier calls: the first is from the saving step, the second from the skipped
    // import, which has no download to wait for.
    EXPECT_EQ(harness_.readyCalls(), (QStringList{readyCall(slot), readyCall(slot)}));
}

// The entries start an hour ahead of the harness's present: the instrument's whole minutes,
// counted from now, reach the planned end.
struct DurationCase {
    // Each row gives the entry's flags and its duration in seconds, whether the instrument already
    // acquires, and the engine call expected for them. The first number of the call is a time in
    // seconds from now, 0 for no timed end.
    const char* name;
    std::uint32_t flags;
    double duration;
    bool acquiring;
    const char* call;
};

TEST_F(StepsWithWindowTest, DurationGivesTheInstrumentAnEndNoEarlierThanThePlannedEnd)
{
    // The end is counted in whole minutes and lies past the planned end. A run of 120 s ends at
    // 3600 + 120 = 3720 s, exactly 62 minutes, and gets 63, or 3780 s. One of 90.5 s ends at
    // 3690.5 s and gets 62 minutes, or 3720 s.
    const DurationCase cases[] = {
        {"MinutesToThePlannedEnd", kRecordedOnInstrument, 120, false, "setDuration(3780, 0)"},
        {"PartOfAMinuteCountsWhole", kRecordedOnInstrument | F::kRecordOnFile, 90.5, false, "setDuration(3720, 0)"},
        // Its acquisition began at a moment the program does not know: no timed end.
        {"AlreadyAcquiring", kRecordedOnInstrument | F::kRecordOnFile, 120, true, "setDuration(0, 0)"},
        // More than the instrument can time: no timed end, the stop step ends the recording.
        {"BeyondTheLongestTimedRecording", kRecordedOnInstrument, 20 * 3600, false, "setDuration(0, 0)"},
        // The run stops the recording itself; the instrument's end only stands in for that.
        {"WindowClosedWhileRecording", kImportAfterClosing, 90.5, false, "setDuration(3720, 0)"},
    };
    for (const DurationCase& c : cases) {
        SCOPED_TRACE(c.name);
        StepsHarness harness;
        shelltest::FakeDeviceWindow& window = harness.bindWindow();
        window.engine.isAcquiring = c.acquiring;
        const int slot = harness.addEntry(c.flags, std::chrono::hours(1), c.duration);
        harness.windowCalls.clear();
        harness.newLogLines();

        harness.handle(shared::WEPM_SCHEDULE_DURATION_TIME, slot);

        EXPECT_EQ(harness.windowCalls, QStringList{QString::fromLatin1(c.call)});
        EXPECT_EQ(harness.newLogLines(), QStringList{QStringLiteral("WEPM_SCHEDULE_DURATION_TIME")});
        // Giving the duration leaves no wait with the window, unlike the clock step or an import's
        // download.
        EXPECT_EQ(window.members().indexSchedule, -1);
    }
}

// Ten seconds ahead of the third run of an hourly entry: that run's own end counts.
TEST_F(StepsWithWindowTest, ARepeatedRunIsTimedFromItsOwnStart)
{
    scheduler::ScheduleEntry& entry = harness_.port.module()->entry(add(kRecordedOnInstrument));
    entry.repeat = 3600;
    // The runs begin at 1, 2 and 3 hours. Ten seconds before the third, its end is 10 + 60 = 70
    // seconds away, which makes 2 whole minutes, or 120 seconds. The first run's end has long
    // passed and would give no useful time.
    harness_.base.clock.advance(std::chrono::hours(3) - std::chrono::seconds(10));

    harness_.handle(shared::WEPM_SCHEDULE_DURATION_TIME, 0);

    EXPECT_EQ(harness_.windowCalls, QStringList{QStringLiteral("setDuration(120, 0)")});
}

// The stop comes a second past the planned end: the file's whole-second start then still
// dates its last sample at or past the planned end.
TEST_F(StepsWithWindowTest, StopWaitsASecondPastThePlannedEnd)
{
    const int slot = add(kRecordedOnInstrument | F::kRecordOnFile, 60);
    // Handled before the engine acquires, so the acquisition belongs to the run and its stop is
    // the plain one, with no start after it.
    harness_.handle(shared::WEPM_SCHEDULE_DURATION_TIME, slot);
    engine().isAcquiring = true;
    engine().isSaving = true;
    const QString stop = QStringLiteral("setAcquisition(%1, 0)").arg(kKey);

    // As the bridge posts it: two seconds before the planned end.
    harness_.base.clock.advance(std::chrono::minutes(61) - std::chrono::seconds(2));
    harness_.handle(shared::WEPM_SCHEDULE_STOP_ACQUIRE, slot);
    EXPECT_TRUE(harness_.fleet.journal.isEmpty()) << harness_.fleet.journal.join(u' ').toStdString();
    // The row shows the stop as soon as the step arrives, although the stop itself is still to
    // come.
    EXPECT_EQ(status(), QStringLiteral("Stopped acquiring ..."));

    // From 2 seconds before the planned end this leads to 0.999 seconds past it, one millisecond
    // short of the stop's moment. The short wait gives a timer that fired too early the chance to
    // show itself.
    harness_.base.clock.advance(std::chrono::milliseconds(2999));
    EXPECT_FALSE(platform::pumpUntil([&] { return !harness_.fleet.journal.isEmpty(); }, std::chrono::milliseconds(200)))
        << "stopped before its moment";

    harness_.base.clock.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(platform::pumpUntil([&] { return !harness_.fleet.journal.isEmpty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(harness_.fleet.journal, QStringList{stop});
    EXPECT_EQ(status(), QStringLiteral("Stopped acquiring ..."));
    EXPECT_TRUE(harness_.newLogLines().filter(QStringLiteral("SCHEDULE_SAVE_FAILED")).isEmpty());
}

TEST_F(StepsWithWindowTest, StopAfterThePlannedEndStopsAtOnce)
{
    const int slot = add(kRecordedOnInstrument | F::kRecordOnFile, 60);
    harness_.handle(shared::WEPM_SCHEDULE_DURATION_TIME, slot);
    engine().isAcquiring = true;
    engine().isSaving = true;
    // At 61:02 the stop's moment, 61:01, has passed already. The step must then stop during its
    // own call, which is why the journal is read without pumping events.
    harness_.base.clock.advance(std::chrono::minutes(61) + std::chrono::seconds(2));

    harness_.handle(shared::WEPM_SCHEDULE_STOP_ACQUIRE, slot);

    EXPECT_EQ(harness_.fleet.journal, QStringList{QStringLiteral("setAcquisition(%1, 0)").arg(kKey)});
}

// An instrument that acquired as the run began goes on acquiring after it: the stop ends what
// the run started and leaves what it found. A recording into memory that the run started ends
// with the acquisition, which starts again once it has ended; one the run joined goes on without
// the run's file; a recording made before the run goes on untouched. An acquisition the run
// started stops.
struct AcquiredBeforeCase {
    // The three bools describe the engine: what it shows as the Duration step comes, and whether
    // the recording it shows at the end is one the run joined. The lists are what the stop step
    // may cause, in full and in order.
    const char* name;
    std::uint32_t flags;
    bool acquiredBefore;
    bool recordedBefore;
    bool joined;
    QStringList fleetCalls;
    QStringList engineCalls;
    QStringList logLines;
    // The acquisition starts again once it has ended.
    bool restarts;
};

TEST_F(StepsWithWindowTest, StopEndsWhatTheRunStartedAndLeavesWhatItFound)
{
    const QString stop = QStringLiteral("setAcquisition(%1, 0)").arg(kKey);
    const QString start = QStringLiteral("setAcquisition(%1, 1)").arg(kKey);
    const QString goesOn = kKey + QStringLiteral(": the planned recording ended; the acquisition it found goes on");
    const QString again = kKey + QStringLiteral(": the planned recording ended with the acquisition, which starts again");
    const std::uint32_t onFile = kRecordedOnInstrument | F::kRecordOnFile;
    // What ends the recording depends on whose it is. The run's own recording needs the
    // acquisition stopped, and started again if it was there before; a joined one needs only the
    // run's file closed; one made before the run gets no call at all.
    const AcquiredBeforeCase cases[] = {
        {"IdleOnFile", onFile, false, false, false, {stop}, {}, {}, false},
        {"IdleOnInstrument", kRecordedOnInstrument, false, false, false, {stop}, {}, {}, false},
        {"AcquiringOnFile", onFile, true, false, false, {stop}, {}, {again}, true},
        {"AcquiringOnInstrument", kRecordedOnInstrument, true, false, false, {stop}, {}, {again}, true},
        {"AcquiringWhileClosed", kImportAfterClosing, true, false, false, {stop}, {}, {again}, true},
        {"JoinedOnFile", onFile, true, false, true, {}, {QStringLiteral("savingOnFile=0")}, {goesOn}, false},
        {"RecordedBefore", onFile, true, true, false, {}, {}, {goesOn}, false},
    };
    for (const AcquiredBeforeCase& c : cases) {
        SCOPED_TRACE(c.name);
        StepsHarness harness;
        shelltest::FakeDeviceWindow& window = harness.bindWindow();
        // The state that the run finds, read at the Duration step. It has to be in place before
        // that step is handled.
        window.engine.isAcquiring = c.acquiredBefore;
        window.engine.isSaving = c.recordedBefore;
        window.engine.onZelvark = c.recordedBefore;
        const int slot = harness.addEntry(c.flags, std::chrono::hours(1), 60);
        harness.handle(shared::WEPM_SCHEDULE_DURATION_TIME, slot);
        // The state at the planned end is the same in all cases apart from joined, so differences
        // in the outcome come from what the run found earlier and from whether it joined.
        window.engine.isAcquiring = true;
        window.engine.isSaving = true;
        window.engine.onZelvark = true;
        window.engine.joined = c.joined;
        harness.base.clock.advance(std::chrono::minutes(61) + std::chrono::seconds(2));
        harness.windowCalls.clear();
        harness.newLogLines();

        harness.handle(shared::WEPM_SCHEDULE_STOP_ACQUIRE, slot);

        EXPECT_EQ(harness.fleet.journal, c.fleetCalls);
        EXPECT_EQ(harness.windowCalls, c.engineCalls);
        EXPECT_EQ(harness.newLogLines(), c.logLines);
        EXPECT_EQ(harness.cell(1, ScheduleGrid::kStatusColumn), QStringLiteral("Stopped acquiring ..."));
        if (!c.restarts)
            continue;
        // Not before the acquisition has ended.
        harness.base.clock.advance(std::chrono::milliseconds(200));
        // The engine still acquires, so a look at this moment must not start it again: the journal
        // has to stay at the one stop.
        EXPECT_FALSE(platform::pumpUntil([&] { return harness.fleet.journal.size() > 1; }, std::chrono::milliseconds(100)));
        window.engine.isAcquiring = false;
        harness.base.clock.advance(std::chrono::milliseconds(200));
        ASSERT_TRUE(platform::pumpUntil([&] { return harness.fleet.journal.size() > 1; }, std::chrono::seconds(30)));
        // The journal holds both calls in order, so a start sent ahead of the stop, or a second
        // start by now, would fail here.
        EXPECT_EQ(harness.fleet.journal, (QStringList{stop, start}));
    }
}

// What the engine shows at the planned end, for each way of recording: a recording that ended
// before it is a failed run.
struct EndCase {
    // The three bools are the engine's state when the stop step comes. Which of them count depends
    // on the flags: a run that records on file needs saving, while one that records only on the
    // instrument is judged by onZelvark.
    const char* name;
    std::uint32_t flags;
    bool acquiring;
    bool saving;
    bool onZelvark;
    bool failed;
};

TEST_F(StepsWithWindowTest, ARecordingEndedBeforeThePlannedEndIsReportedFailed)
{
    // FileClosedEarly fails although the instrument still records, because the run's file ended
    // too soon. InstrumentRunning passes with saving off, as that run has no file.
    const EndCase cases[] = {
        {"BothRunning", kRecordedOnInstrument | F::kRecordOnFile, true, true, true, false},
        {"FileClosedEarly", kRecordedOnInstrument | F::kRecordOnFile, true, false, true, true},
        {"AcquisitionGone", kRecordedOnInstrument | F::kRecordOnFile, false, false, false, true},
        {"InstrumentRunning", kRecordedOnInstrument, true, false, true, false},
        {"InstrumentEnded", kRecordedOnInstrument, true, false, false, true},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        StepsHarness harness;
        shelltest::FakeDeviceWindow& window = harness.bindWindow();
        const int slot = harness.addEntry(c.flags, std::chrono::hours(1), 60);
        harness.handle(shared::WEPM_SCHEDULE_DURATION_TIME, slot);
        harness.newLogLines();
        window.engine.isAcquiring = c.acquiring;
        window.engine.isSaving = c.saving;
        window.engine.onZelvark = c.onZelvark;
        harness.base.clock.advance(std::chrono::minutes(61) + std::chrono::seconds(2));

        harness.handle(shared::WEPM_SCHEDULE_STOP_ACQUIRE, slot);

        const QStringList failure{QStringLiteral("SCHEDULE_SAVE_FAILED: ") + kKey +
                                  QStringLiteral(" (the recording ended before its planned end)")};
        EXPECT_EQ(harness.newLogLines(), c.failed ? failure : QStringList{});
        EXPECT_EQ(harness.cell(1, ScheduleGrid::kStatusColumn),
            c.failed ? QStringLiteral("Save failed") : QStringLiteral("Stopped acquiring ..."));
        // The stop is sent in the failed cases too, even where the engine shows no acquisition any
        // more: a failed recording changes the report, not the stop.
        EXPECT_EQ(harness.fleet.journal, QStringList{QStringLiteral("setAcquisition(%1, 0)").arg(kKey)});
    }
}

// The saving steps find no acquisition to record: the run is lost, and its row and the log say
// so until the run ends, whatever its later steps would show.
TEST_F(StepsWithWindowTest, SavingWithoutAnAcquisitionIsReportedFailed)
{
    for (const std::int64_t step : {shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK_AND_FILE, shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK,
             shared::WEPM_SCHEDULE_SAVING_ON_FILE}) {
        SCOPED_TRACE(step);
        StepsHarness harness;
        harness.bindWindow();
        const int slot = harness.addEntry(kRecordedOnInstrument | F::kRecordOnFile, std::chrono::hours(1), 60);
        // The run has to be under way before the saving step. The engine is left without an
        // acquisition on purpose.
        harness.handle(shared::WEPM_SCHEDULE_DURATION_TIME, slot);
        harness.newLogLines();

        harness.handle(step, slot);

        // Filtered, as the saving step may log other lines too; only the failure and its count
        // matter here.
        EXPECT_EQ(harness.newLogLines().filter(QStringLiteral("SCHEDULE_SAVE_FAILED")),
            QStringList{QStringLiteral("SCHEDULE_SAVE_FAILED: ") + kKey + QStringLiteral(" (not acquiring)")});
        EXPECT_EQ(harness.cell(1, ScheduleGrid::kStatusColumn), QStringLiteral("Save failed"));

        harness.base.clock.advance(std::chrono::minutes(61) + std::chrono::seconds(1));
        harness.handle(shared::WEPM_SCHEDULE_STOP_ACQUIRE, slot);
        // The stop step would normally show "Stopped acquiring ...". The failure must outlast it,
        // and must not be logged a second time.
        EXPECT_EQ(harness.cell(1, ScheduleGrid::kStatusColumn), QStringLiteral("Save failed"));
        EXPECT_TRUE(harness.newLogLines().filter(QStringLiteral("SCHEDULE_SAVE_FAILED")).isEmpty());
    }
}

// A Save that the window's engine reports failed before anything records: the run did not
// begin, and its row and the log say so then, with the engine's reason, not at its end.
TEST_F(StepsWithWindowTest, ASaveThatFailsAtTheRunsStartIsToldAtOnce)
{
    struct Case {
        const char* name;
        std::int64_t step;
        QString reason;
        QString told;
    };
    const QString folder = QStringLiteral("the data folder \"/data/Files\" cannot be made");
    // Each case names a saving step, the reason the engine gives and the text expected in the log.
    // Without a reason the log falls back on "its Save failed".
    const Case cases[] = {
        {"save both", shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK_AND_FILE, folder, folder},
        {"save on instrument", shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK,
            QStringLiteral("the instrument did not start recording into its memory"),
            QStringLiteral("the instrument did not start recording into its memory")},
        {"save on file, no reason given", shared::WEPM_SCHEDULE_SAVING_ON_FILE, {}, QStringLiteral("its Save failed")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StepsHarness harness;
        shelltest::FakeDeviceWindow& window = harness.bindWindow();
        window.engine.isAcquiring = true;
        // Failures counted before the run. The step must take 2 as its starting point, so that the
        // earlier Save and its reason are not blamed on this run.
        window.failedSaves = {2, QStringLiteral("an earlier Save")};
        const int slot = harness.addEntry(kRecordedOnInstrument | F::kRecordOnFile, std::chrono::hours(1), 60);
        harness.handle(shared::WEPM_SCHEDULE_DURATION_TIME, slot);
        harness.handle(c.step, slot);
        harness.newLogLines();

        // The count goes from 2 to 3 after the saving step, and that rise is what marks this run's
        // Save as failed.
        window.failedSaves = {3, c.reason};
        QStringList lines;
        ASSERT_TRUE(platform::pumpUntil(
            [&] {
                // The failure is found by looks that follow the harness's clock, so the clock
                // moves on with each poll; with it standing still the wait would run into its
                // limit.
                harness.base.clock.advance(std::chrono::milliseconds(200));
                lines += harness.newLogLines();
                return !lines.isEmpty();
            },
            std::chrono::seconds(30)));

        EXPECT_EQ(lines, QStringList{QStringLiteral("SCHEDULE_SAVE_FAILED: ") + kKey + QStringLiteral(" (the recording did not begin: ") +
                                     c.told + u')'});
        EXPECT_EQ(harness.cell(1, ScheduleGrid::kStatusColumn), QStringLiteral("Save failed"));
        // Past the planned end and the second after it, so the stop step acts at once. It must add
        // no second failure line and must leave the row as it is.
        harness.base.clock.advance(std::chrono::minutes(61) + std::chrono::seconds(2));
        harness.handle(shared::WEPM_SCHEDULE_STOP_ACQUIRE, slot);
        EXPECT_TRUE(harness.newLogLines().filter(QStringLiteral("SCHEDULE_SAVE_FAILED")).isEmpty());
        EXPECT_EQ(harness.cell(1, ScheduleGrid::kStatusColumn), QStringLiteral("Save failed"));
    }
}

// A recording that has begun is not failed at its start by a Save failure reported alongside:
// its end tells how it went.
TEST_F(StepsWithWindowTest, ASaveFailureOfARecordingThatBeganLeavesTheStartAlone)
{
    engine().isAcquiring = true;
    // A short run, 30 seconds ahead and 2 seconds long, lets the clock pass through all of it in
    // small steps.
    const int slot = harness_.addEntry(kRecordedOnInstrument | F::kRecordOnFile, std::chrono::seconds(30), 2);
    harness_.handle(shared::WEPM_SCHEDULE_DURATION_TIME, slot);
    harness_.handle(shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK_AND_FILE, slot);
    harness_.newLogLines();

    // The engine shows a recording that has begun, while failedSaves reports a new failure beside
    // it. Both are set before the clock moves, so that the first look already meets the two
    // together.
    engine().isSaving = engine().onZelvark = engine().onFile = true;
    window_.failedSaves = {1, QStringLiteral("the trace file cannot be written")};
    // The planned end is at 30 + 2 = 32 seconds, and the stop is due one second later, at 33.
    const std::int64_t pastTheEnd = harness_.nowMs() + 33'000;
    ASSERT_TRUE(platform::pumpUntil(
        [&] {
            // Small steps instead of one jump give the looks at the run's start their turn, and
            // each of them has to leave the run alone.
            harness_.base.clock.advance(std::chrono::milliseconds(200));
            return harness_.nowMs() > pastTheEnd;
        },
        std::chrono::seconds(30)));
    harness_.handle(shared::WEPM_SCHEDULE_STOP_ACQUIRE, slot);

    EXPECT_TRUE(harness_.newLogLines().filter(QStringLiteral("SCHEDULE_SAVE_FAILED")).isEmpty());
    EXPECT_EQ(status(), QStringLiteral("Stopped acquiring ..."));
}

// An acquiring window records: the step shows as it always has.
TEST_F(StepsWithWindowTest, SavingWithAnAcquisitionShowsTheSavingStep)
{
    // In place before both steps, in contrast to the test of saving without an acquisition, where
    // the same step marks the run as failed.
    engine().isAcquiring = true;
    const int slot = add(kRecordedOnInstrument | F::kRecordOnFile);
    harness_.handle(shared::WEPM_SCHEDULE_DURATION_TIME, slot);

    harness_.handle(shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK_AND_FILE, slot);

    EXPECT_EQ(status(), QStringLiteral("Saving on Zelvark & file..."));
    EXPECT_TRUE(harness_.newLogLines().filter(QStringLiteral("SCHEDULE_SAVE_FAILED")).isEmpty());
}

TEST_F(StepsWithWindowTest, SetClockDisablesTheToolAndAwaitsTheReport)
{
    harness_.handle(shared::WEPM_SCHEDULE_SET_CLOCK, add(kRecordedOnInstrument | F::kSetClock));

    EXPECT_EQ(harness_.windowCalls, QStringList{QStringLiteral("setLocalTime")});
    // The disabled tool and the slot and timer id left with the window together mark a clock
    // setting under way; the window's report is what lets the entry go on.
    EXPECT_FALSE(window_.isToolEnabled(QStringLiteral("ID_SetClock")));
    EXPECT_EQ(window_.members().indexSchedule, 0);
    EXPECT_EQ(window_.members().scheduleTimerId, harness_.entry(0).timerId);
    EXPECT_EQ(status(), QStringLiteral("Set clock..."));
}

TEST_F(StepsWithWindowTest, SavingOnInstrumentAndFilePressesSaveAsAClick)
{
    harness_.handle(shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK_AND_FILE, add(kRecordedOnInstrument | F::kRecordOnFile));

    // Both are needed: the pressed look of the tool and the click handling, since it is the click
    // that makes the window save. The export step, by contrast, sets its tool without a click.
    EXPECT_TRUE(window_.isToolPressed(QStringLiteral("ID_Save")));
    EXPECT_EQ(window_.memberCalls, QStringList{QStringLiteral("click(0,ID_Save,1)")});
}

TEST_F(StepsWithWindowTest, SavingOnInstrumentHandsTheWaitOverOnlyWhenTheWindowCloses)
{
    struct Case {
        std::uint32_t flags;
        QStringList ready;
        std::int32_t indexSchedule;
    };
    // With the closing flag the step does two things: it lets the entry go on, so that the closing
    // step can follow, and leaves slot 0 with the window. Without the flag it does neither, and
    // only the recording starts.
    for (const Case& c : {Case{kRecordedOnInstrument | F::kCloseWhileRecording, {readyCall(0)}, 0}, Case{kRecordedOnInstrument, {}, -1}}) {
        SCOPED_TRACE(c.flags);
        auto harness = std::make_unique<StepsHarness>();
        shelltest::FakeDeviceWindow& window = harness->bindWindow();
        const int slot = harness->addEntry(c.flags);

        harness->handle(shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK, slot);

        EXPECT_EQ(harness->fleet.journal, QStringList{QStringLiteral("startSavingOnDevice(%1, 1, 1)").arg(kKey)});
        EXPECT_EQ(harness->readyCalls(), c.ready);
        EXPECT_EQ(window.members().indexSchedule, c.indexSchedule);
    }
}

TEST_F(StepsWithWindowTest, OpenOnAnOpenWindowOnlyShowsAndFocusesIt)
{
    harness_.handle(shared::WEPM_SCHEDULE_OPEN, add(kRecordedOnInstrument));

    EXPECT_EQ(harness_.windowCalls, (QStringList{QStringLiteral("show(0)"), QStringLiteral("focus(0)")}));
    // A bound window must not be opened a second time, and the selection in the device list stays
    // as it is.
    EXPECT_TRUE(harness_.opener.calls.isEmpty());
    EXPECT_TRUE(harness_.deviceList.calls.isEmpty());
    EXPECT_EQ(status(), QStringLiteral("Opening ..."));
}

TEST_F(StepsWithWindowTest, OpenWithoutAWindowOpensItAndMarksTheSerialsOwnRow)
{
    const int slot = add(kRecordedOnInstrument);
    // Unbound only after the entry was added, so the step meets an entry whose instrument has no
    // window.
    harness_.unbindWindow();
    // The record has an empty entry before the instrument; the list numbers its rows without gaps.
    harness_.deviceList.rows = {QStringLiteral("QM3/1999        "), kKey};
    // Stands in for the opener's work: the window becomes bound while the open call is still
    // running, and the step must find it afterwards.
    harness_.opener.duringOpen = [this] { harness_.bindWindow(); };

    harness_.handle(shared::WEPM_SCHEDULE_OPEN, slot);

    EXPECT_EQ(harness_.opener.calls, QStringList{QStringLiteral("openWindow(%1, False, True)").arg(kKey)});
    // The instrument's serial is second in the list, and the rows count from 1, hence row 2.
    EXPECT_EQ(harness_.deviceList.calls, QStringList{QStringLiteral("selectSingleRow(2, 1)")});
    EXPECT_EQ(harness_.windowCalls, (QStringList{QStringLiteral("show(0)"), QStringLiteral("focus(0)")}));
}

TEST_F(StepsWithWindowTest, OpenFollowsItsEntryMovedWhileTheWindowBinds)
{
    add(kRecordedOnInstrument);
    const int slot = add(kRecordedOnInstrument);
    harness_.unbindWindow();
    harness_.opener.duringOpen = [this] {
        // Removes the entry ahead while the step is inside the opener, so the step's own entry
        // moves from slot 1 to slot 0 before the window is bound.
        harness_.port.module()->removeSchedule(0);
        harness_.bindWindow();
    };

    harness_.handle(shared::WEPM_SCHEDULE_OPEN, slot);

    EXPECT_EQ(harness_.opener.calls, QStringList{QStringLiteral("openWindow(%1, False, True)").arg(kKey)});
    ASSERT_EQ(harness_.rows(), 2);
    // The status belongs in row 1, where the entry is now; written by the old slot it would go to
    // row 2, which no longer exists.
    EXPECT_EQ(status(), QStringLiteral("Opening ..."));
}

TEST_F(StepsWithWindowTest, OpenThatFailsOnlyShowsTheStatus)
{
    const int slot = add(kRecordedOnInstrument);
    harness_.unbindWindow();
    harness_.deviceList.rows = {kKey};
    // A negative result stands for a window that could not be opened. The serial is in the list,
    // so the missing selection is due to the failure and not to an unknown row.
    harness_.opener.openResult = -1;

    harness_.handle(shared::WEPM_SCHEDULE_OPEN, slot);

    EXPECT_EQ(harness_.opener.calls.size(), 1);
    EXPECT_TRUE(harness_.deviceList.calls.isEmpty());
    EXPECT_TRUE(harness_.windowCalls.isEmpty());
    EXPECT_EQ(status(), QStringLiteral("Opening ..."));
}

// A second binding beside the first would race it for the instruments, and a step of the
// entry whose window still binds would find none: both wait, in order, until it is bound.
TEST_F(StepsWithWindowTest, StepsThatArriveWhileAWindowBindsWaitForItInOrder)
{
    const int first = add(kRecordedOnInstrument | F::kSetClock);
    const int second = add(kRecordedOnInstrument);
    harness_.unbindWindow();
    harness_.deviceList.rows = {kKey};
    int opens = 0;
    harness_.opener.duringOpen = [&] {
        // Counts the openings and keeps a second one from posting the steps again, so that a
        // failure shows as a wrong count and not as endless nesting.
        if (++opens > 1)
            return;
        // Both steps come in while the first opening is still on the stack. They arrive in the
        // order second, first, which the order of the window's calls below has to repeat.
        harness_.port.handleScheduleStep(shared::WEPM_SCHEDULE_OPEN, second);
        harness_.port.handleScheduleStep(shared::WEPM_SCHEDULE_SET_CLOCK, first);
        harness_.bindWindow();
    };

    harness_.handle(shared::WEPM_SCHEDULE_OPEN, first);
    // Delivers the events already posted, so that the held steps have had their turn before the
    // checks.
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(opens, 1);
    // The first pair is from the step that opened the window. The second entry's step then finds
    // the window bound and only shows and focuses it, and the held clock step comes last.
    EXPECT_EQ(harness_.windowCalls, (QStringList{QStringLiteral("show(0)"), QStringLiteral("focus(0)"), QStringLiteral("show(0)"),
                                        QStringLiteral("focus(0)"), QStringLiteral("setLocalTime")}));
    EXPECT_FALSE(harness_.entry(first).has(F::kSuspended));
    EXPECT_EQ(harness_.cell(1, ScheduleGrid::kStatusColumn), QStringLiteral("Set clock..."));
    EXPECT_EQ(harness_.cell(2, ScheduleGrid::kStatusColumn), QStringLiteral("Opening ..."));
}

// A step held behind a binding finds its entry wherever the table has moved it meanwhile, and
// nothing of an entry removed meanwhile.
TEST_F(StepsWithWindowTest, AHeldStepFollowsItsEntryAndIsDroppedWithIt)
{
    add(kRecordedOnInstrument);
    const int moved = add(kRecordedOnInstrument);
    const int removed = add(kRecordedOnInstrument);
    harness_.unbindWindow();
    harness_.opener.duringOpen = [&] {
        harness_.port.handleScheduleStep(shared::WEPM_SCHEDULE_DURATION_TIME, moved);
        harness_.port.handleScheduleStep(shared::WEPM_SCHEDULE_DURATION_TIME, removed);
        // The higher slot goes first. Removing slot 0 before it would shift the entries down, and
        // the number in removed would no longer name its entry.
        harness_.port.module()->removeSchedule(removed);
        harness_.port.module()->removeSchedule(0);
        harness_.bindWindow();
    };

    harness_.handle(shared::WEPM_SCHEDULE_OPEN, 0);
    QCoreApplication::sendPostedEvents();

    // One setDuration for two held steps: the removed entry's step is dropped. The moved entry
    // ends 3600 + 60 = 3660 seconds ahead, exactly 61 minutes, and so gets 62, or 3720 seconds.
    // The window is still shown, although the entry that opened it is gone too.
    EXPECT_EQ(harness_.windowCalls,
        (QStringList{QStringLiteral("show(0)"), QStringLiteral("focus(0)"), QStringLiteral("setDuration(3720, 0)")}));
    ASSERT_EQ(harness_.rows(), 2);
    // The moved entry went from slot 1 to slot 0, so its status stands in row 1.
    EXPECT_EQ(harness_.cell(1, ScheduleGrid::kStatusColumn), QStringLiteral("Ready to start..."));
}

}  // namespace
