// Planned recordings that fall together, in the program started as main starts it, offscreen,
// on the real bridge with its own scheduler and simulated instruments: entries of several
// instruments stored for the same second, one that starts while the operator opens another
// instrument's window by hand, one on an instrument that has acquired for longer than the
// entry lasts, and entries that close the window while the instrument records, on an idle and
// on an acquiring instrument. Each records its whole planned interval, by the file's own times,
// into one readable trace file, and the instrument goes back to what it was doing.

#include "tests/engine/recording/TraceContent.h"
#include "tests/manager/e2e/ScheduleRecordings.h"
#include "iozelvark/naming/BcdConversion.h"
#include "tests/manager/e2e/ProgramTestSupport.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/fleet/grid/Grid.h"
#include "manager/fleet/list/DeviceList.h"
#include "manager/fleet/list/FormLink.h"
#include "manager/program/ProgramWiring.h"
#include "manager/scheduler/FormSchedule.h"
#include "manager/scheduler/ProgramSchedule.h"
#include "manager/scheduler/ScheduleGrid.h"
#include "manager/shell/windows/WindowManager.h"
#include "platform/messages/PostedMessage.h"
#include "platform/sync/PumpUntil.h"
#include "shared/BridgeMessages.h"
#include "shared/ScheduleSteps.h"
#include "tests/manager/scheduler/PackedBuilder.h"
#include "tests/support/Simulator.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

namespace {

using namespace e2etest;
using namespace std::chrono_literals;

const char kThreeInstruments[] = "nodes = 3\nnode.2.model = 192\nnode.2.serial = QMA/1003\n";
const QStringList kSerials{QStringLiteral("QM3/1001"), QStringLiteral("QMA/1002"), QStringLiteral("QMA/1003")};
// The flags the entry panel gives by default: set the clock, record on the instrument and on
// file, delete the entry when done.
constexpr std::uint32_t kPanelDefaults = 0x20362;
// Set the clock, record on the instrument alone with the window closed meanwhile, import the
// recording, delete the entry when done.
constexpr std::uint32_t kCloseWhileRecording = 0x34162;
constexpr double kDurationSeconds = 4.0;
// Start-up, slow on a loaded machine, must be over more than 20 s ahead of the start: an
// entry loaded closer to its start is reported expired and never runs.
constexpr auto kLead = 50s;
constexpr auto kLongLead = 80s;
// From the start to the last step of a run: its duration, the 3 s after it, the deletion, and
// room for a loaded machine.
constexpr auto kRunEnd = 40s;
// One block of the stream: where a stop at the planned end cuts the last one.
constexpr double kBlockMs = 1000.0 / 16;
constexpr double kSectorBytes = 512.0;
// A recording's header dates it in whole seconds: its first frame lies up to a second later.
constexpr double kWholeSecondMs = 1000.0;
// A recording the program starts itself, on an instrument that already acquires, begins when the
// program handles the planned start: on a machine loaded with the sanitizer suite (sixteen tests on
// eight cores), up to a few seconds late when two instruments start in the same second; the file's
// start is dated in whole seconds.
constexpr qint64 kLateStartMs = 6000;

// Delivers the first opening step later than it came: once the operator has begun opening a
// window by hand, so that the step arrives while that window binds.
class StepDuringOperatorOpen final : public QObject {
public:
    explicit StepDuringOperatorOpen(std::function<void()> operatorOpens) : operatorOpens_(std::move(operatorOpens)) {}

    bool held() const { return held_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const platform::PostedMessage* posted = platform::PostedMessage::from(event);
        if (held_ || !posted || posted->message() != shared::WEPM_SCHEDULE || posted->wParam() != shared::WEPM_SCHEDULE_OPEN)
            return false;
        held_ = true;
        // Posted events keep their order: the operator's open runs first, and its binding lets
        // the step through.
        QMetaObject::invokeMethod(this, operatorOpens_, Qt::QueuedConnection);
        QCoreApplication::postEvent(watched, posted->clone());
        return true;
    }

private:
    std::function<void()> operatorOpens_;
    bool held_ = false;
};

class ScheduleTogetherEndToEndTest : public ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        ProgramFixture::SetUpTestSuite();
        useInstruments(kThreeInstruments);
    }

    void SetUp() override
    {
        productionSchedule_ = true;
        reloadInstruments();
        // The moment each recording began, for the whole run.
        simulator_.keepWholeWireLog(true);
        folder_ = emptySchedulesFolder();
        planFromNow();
    }

    void TearDown() override
    {
        ProgramFixture::TearDown();
        simulator_.keepWholeWireLog(false);
    }

    void planFromNow()
    {
        const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
        start_ = QDateTime::fromSecsSinceEpoch(std::chrono::system_clock::to_time_t(now + lead_));
    }

    // An entry of the instrument stored as the panel saves one, for the planned second.
    void storeEntry(int instrument, std::chrono::seconds later = {})
    {
        scheduletest::PackedFields fields;
        fields.flags = flags_;
        fields.serial = kSerials.at(instrument).toLatin1();
        fields.id = QStringLiteral("2020-01-01 00.%1.%2")
                        .arg(later.count() % 60, 2, 10, QChar(u'0'))
                        .arg(instrument, 2, 10, QChar(u'0'))
                        .toLatin1();
        fields.start = start_.addSecs(later.count());
        fields.duration = duration_;
        QFile file(folder_ + QStringLiteral("Schedule ") + QString::fromLatin1(fields.id) + QStringLiteral(".schedule"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(scheduletest::packed(fields));
    }

    void startProgram()
    {
        ASSERT_EQ(start({QStringLiteral("/nopresentation")}), shell::Startup::Outcome::Running);
        closeFirstRunBox();
        main().resize(1400, 900);
        before_ = traceFiles();
        const fleet::Grid& grid = program_->wiring().schedule().form()->MSFlexGridSchedule;
        for (int row = 1; row < grid.Rows(); ++row)
            ASSERT_NE(grid.TextMatrix(row, scheduler::ScheduleGrid::kStatusColumn), QStringLiteral("Schedule expired.")) << "start-up took too long";
    }

    int entries() { return program_->wiring().schedule().form()->MSFlexGridSchedule.Rows() - 1; }

    // The runs are over once the bridge has had every entry deleted.
    bool runsEnded()
    {
        const auto limit = lead_ + std::chrono::seconds(static_cast<int>(duration_)) + kRunEnd;
        return platform::pumpUntil([&] { return entries() == 0; }, limit);
    }

    QSet<QString> traceFiles() { return traceFilesUnder(context().settings().tracePath.folder); }

    // The recordings this run made, by the serial their headers carry.
    std::map<QString, QStringList> newRecordings() { return recordingsBySerial(traceFiles() - before_); }

    // A window writes the rest of its recording and finishes the header after the bridge has
    // deleted the entry: on a loaded machine that takes a while.
    bool recordingsFinished(const QStringList& serials)
    {
        return platform::pumpUntil([&] {
            const std::map<QString, QStringList> recordings = newRecordings();
            for (const QString& serial : serials) {
                const auto found = recordings.find(serial);
                if (found == recordings.end())
                    return false;
                for (const QString& file : found->second) {
                    if (zvtest::readTraceContent(file).header.finishedFlag() != 1)
                        return false;
                }
            }
            return true;
        }, kRunEnd);
    }

    // One finished recording per instrument, each at least as long as planned.
    void expectRecordedEach(const QStringList& serials)
    {
        EXPECT_TRUE(recordingsFinished(serials)) << logLines().join(u'\n').toStdString();
        const std::map<QString, QStringList> recordings = newRecordings();
        for (const QString& serial : serials) {
            SCOPED_TRACE(serial.toStdString());
            const auto found = recordings.find(serial);
            ASSERT_NE(found, recordings.end()) << logLines().join(u'\n').toStdString();
            ASSERT_EQ(found->second.size(), 1);
            const zvtest::TraceContent trace = zvtest::readTraceContent(found->second.front());
            EXPECT_EQ(trace.header.finishedFlag(), 1);
            const int channels = trace.header.channels();
            ASSERT_GT(channels, 0);
            EXPECT_EQ(trace.samples.size(), trace.header.samplesPerChannel() * static_cast<std::size_t>(channels));
            EXPECT_GE(static_cast<double>(trace.header.samplesPerChannel()), duration_ * trace.header.rate());
            expectPlannedEndReached(static_cast<int>(kSerials.indexOf(serial)), trace);
            expectPlannedIntervalDated(trace);
        }
        EXPECT_EQ(recordings.size(), static_cast<std::size_t>(serials.size()));
        EXPECT_TRUE(logLines().filter(QStringLiteral("SCHEDULE_SAVE_FAILED")).isEmpty()) << logLines().join(u'\n').toStdString();
    }

    // The recording lasts at least to the planned end. On the instrument's clock: the
    // recording's first frame is the one its start sets down, and the file holds its frames from
    // that one on.
    void expectPlannedEndReached(int node, const zvtest::TraceContent& trace, double cutMs = kBlockMs)
    {
        const std::optional<double> began = recordingBeganMs(node);
        ASSERT_TRUE(began) << simulator_.wireLog(node);
        const double plannedEndMs = plannedStartOnInstrumentMs() + 1000.0 * duration_;
        const double endMs = *began + 1000.0 * trace.header.samplesPerChannel() / trace.header.rate();
        EXPECT_GE(endMs, plannedEndMs - cutMs) << "ended " << (plannedEndMs - endMs) << " ms before the planned end";
    }

    // The instrument keeps its recording in whole sectors: the copy of its memory ends with the
    // last whole one, up to a sector's frames before the recording stopped.
    static double sectorMs(const zvtest::TraceContent& trace)
    {
        const double framesPerSector = kSectorBytes / (2.0 * trace.header.channels());
        return 1000.0 * framesPerSector / trace.header.rate();
    }

    // By the file's own times, its whole-second start and its samples at its rate, the planned
    // interval lies in the recording. The run set the instrument's clock to the program's.
    // slackMs: how far before its real end the file's own times may put the end.
    void expectPlannedIntervalDated(const zvtest::TraceContent& trace, std::chrono::seconds later = {}, double slackMs = 0.0)
    {
        const QDateTime start = start_.addSecs(later.count());
        const shared::SystemTime t = iozelvark::bcdToSystemTime(trace.header.startTime());
        const QDateTime begins(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
        const double seconds = static_cast<double>(trace.header.lostSamples() + trace.header.samplesPerChannel()) /
            trace.header.rate();
        const QDateTime ends = begins.addMSecs(std::llround(seconds * 1000.0));
        const QDateTime plannedEnd = start.addMSecs(std::llround(duration_ * 1000.0));
        EXPECT_LE(begins, start.addMSecs(kLateStartMs)) << begins.toString(Qt::ISODateWithMs).toStdString();
        EXPECT_GE(ends, plannedEnd.addMSecs(-std::llround(slackMs))) << "ends " << ends.msecsTo(plannedEnd) << " ms before the planned end";
    }

    bool acquiring(int instrument)
    {
        devicewindow::FormPlotter* window = deviceWindowOf(main(), kSerials.at(instrument));
        return window && window->engine().acquiring();
    }

    // The simulated clock and the planned start, side by side.
    double plannedStartOnInstrumentMs() const
    {
        const double nowMs = simulator_.now();
        return nowMs + static_cast<double>(QDateTime::currentDateTime().msecsTo(start_));
    }

    // When the instrument began its recording into memory, on its clock; none without one.
    std::optional<double> recordingBeganMs(int node) const
    {
        std::istringstream lines(simulator_.wireLog(node));
        for (std::string line; std::getline(lines, line);) {
            const std::size_t space = line.find(' ');
            if (space != std::string::npos && line.substr(space + 1) == "recording into memory")
                return std::stod(line.substr(0, space));
        }
        return std::nullopt;
    }

    zvtest::Simulator simulator_{qgetenv("ZELVARK_D2XX").toStdString()};
    std::uint32_t flags_ = kPanelDefaults;
    double duration_ = kDurationSeconds;
    std::chrono::seconds lead_ = kLead;

    QString folder_;
    QDateTime start_;
    QSet<QString> before_;
};

TEST_F(ScheduleTogetherEndToEndTest, TwoEntriesOfTheSameSecondEachRecord)
{
    storeEntry(0);
    storeEntry(1);
    startProgram();
    ASSERT_EQ(entries(), 2);

    ASSERT_TRUE(runsEnded()) << logLines().join(u'\n').toStdString();

    expectRecordedEach({kSerials[0], kSerials[1]});
    EXPECT_FALSE(context().services().msgBox().isVisible());
    saveGrab(main(), QStringLiteral("schedule-together-two"));
}

TEST_F(ScheduleTogetherEndToEndTest, ThreeEntriesOfTheSameSecondEachRecord)
{
    for (int instrument = 0; instrument < 3; ++instrument)
        storeEntry(instrument);
    startProgram();
    ASSERT_EQ(entries(), 3);

    ASSERT_TRUE(runsEnded()) << logLines().join(u'\n').toStdString();

    expectRecordedEach(kSerials);
    EXPECT_FALSE(context().services().msgBox().isVisible());
    saveGrab(main(), QStringLiteral("schedule-together-three"));
}

TEST_F(ScheduleTogetherEndToEndTest, AnEntryStartingWhileTheOperatorOpensAWindowRecords)
{
    // The operator's instrument comes second on the bus: its binding looks at the first one too.
    storeEntry(0);
    startProgram();
    ASSERT_EQ(entries(), 1);
    std::int32_t operatorResult = -9;
    StepDuringOperatorOpen steps([&] { operatorResult = program_->wiring().windows().openWindow(kSerials[1], false, true); });
    main().installEventFilter(&steps);

    ASSERT_TRUE(runsEnded()) << logLines().join(u'\n').toStdString();

    main().removeEventFilter(&steps);
    EXPECT_TRUE(steps.held());
    EXPECT_EQ(operatorResult, 0);
    EXPECT_NE(deviceWindowOf(main(), kSerials[1]), nullptr);
    expectRecordedEach({kSerials[0]});
    saveGrab(main(), QStringLiteral("schedule-together-by-hand"));
}

// A data folder that is a file: the window's Save fails as the run comes to record, and the run
// says so then, with the engine's reason, not at its planned end.
TEST_F(ScheduleTogetherEndToEndTest, ASaveThatFailsAtTheRunsStartIsToldAtTheStart)
{
    duration_ = 20.0;
    storeEntry(0);
    startProgram();
    ASSERT_EQ(entries(), 1);
    const QString folder = QDir::cleanPath(context().settings().tracePath.folder);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto failures = [&] { return logLines().filter(QStringLiteral("SCHEDULE_SAVE_FAILED")); };

    ASSERT_TRUE(platform::pumpUntil([&] { return !failures().isEmpty(); }, lead_ + std::chrono::seconds(30) + kRunEnd))
        << logLines().join(u'\n').toStdString();

    const QDateTime plannedEnd = start_.addMSecs(std::llround(duration_ * 1000.0));
    EXPECT_LT(QDateTime::currentDateTime(), plannedEnd.addSecs(-5)) << "told at the planned end";
    ASSERT_EQ(failures().size(), 1);
    EXPECT_TRUE(failures().front().contains(QStringLiteral("QM3/1001"))) << failures().front().toStdString();
    EXPECT_TRUE(failures().front().contains(QStringLiteral("(the recording did not begin: the data folder \"")))
        << failures().front().toStdString();
    EXPECT_TRUE(failures().front().contains(folder)) << failures().front().toStdString();
    EXPECT_EQ(program_->wiring().schedule().form()->MSFlexGridSchedule.TextMatrix(1, scheduler::ScheduleGrid::kStatusColumn),
        QStringLiteral("Save failed"));

    ASSERT_TRUE(runsEnded()) << logLines().join(u'\n').toStdString();
    EXPECT_EQ(failures().size(), 1) << logLines().join(u'\n').toStdString();
    QFile::remove(folder);
}

// The demo's instrument left acquiring by an earlier host, long before the program starts,
// and an idle one beside it.
class ScheduleAcquiringEndToEndTest : public ScheduleTogetherEndToEndTest {
protected:
    static void SetUpTestSuite()
    {
        ProgramFixture::SetUpTestSuite();
        useInstruments("nodes = 2\nnode.0.acquiring = 1\n");
    }

    // The instrument's clock runs fast until it has acquired for that long, then as the wall.
    void acquireFor(std::chrono::seconds span)
    {
        ASSERT_TRUE(simulator_.setTimeScale(kAgeing));
        const double ms = std::chrono::duration<double, std::milli>(span).count();
        EXPECT_TRUE(platform::pumpUntil([&] { return simulator_.now() >= ms; }, kGenerous));
        ASSERT_TRUE(simulator_.setTimeScale(1.0));
    }

    // The run ended the recording into memory that it started with the acquisition, which
    // starts again: the window acquires, records nothing, and offers "Save".
    void expectAcquiringAgain(int instrument, int runs = 1)
    {
        const QString serial = kSerials.at(instrument);
        EXPECT_TRUE(platform::pumpUntil(
            [&] {
                devicewindow::FormPlotter* window = deviceWindowOf(main(), serial);
                return window && window->engine().acquiring() && !window->engine().savingOnZelvark() &&
                    window->tools().tool(QStringLiteral("ID_Save")).isEnabled();
            },
            kGenerous))
            << logLines().join(u'\n').toStdString();
        EXPECT_EQ(logLines().filter(QStringLiteral(": the planned recording ended with the acquisition, which starts again")).filter(serial).size(), runs)
            << logLines().join(u'\n').toStdString();
    }

    static constexpr double kAgeing = 40.0;
};

TEST_F(ScheduleTogetherEndToEndTest, AnEntryClosingTheWindowWhileRecordingImportsItsPlannedInterval)
{
    flags_ = kCloseWhileRecording;
    // A start-up on cores shared with busy loops can outlast the shorter lead.
    lead_ = kLongLead;
    planFromNow();
    storeEntry(0);
    startProgram();
    ASSERT_EQ(entries(), 1);

    ASSERT_TRUE(runsEnded()) << logLines().join(u'\n').toStdString();

    const std::map<QString, QStringList> recordings = newRecordings();
    ASSERT_EQ(recordings.size(), 1u) << logLines().join(u'\n').toStdString();
    ASSERT_EQ(recordings.begin()->first, kSerials[0]);
    ASSERT_EQ(recordings.begin()->second.size(), 1) << recordings.begin()->second.join(u' ').toStdString();
    const zvtest::TraceContent trace = zvtest::readTraceContent(recordings.begin()->second.front());
    ASSERT_GT(trace.header.channels(), 0);
    EXPECT_GE(trace.samples.size(), trace.header.samplesPerChannel() * std::size_t{trace.header.channels()});
    // The run stops the recording at the planned end by the clock. The copy of the instrument's
    // memory starts in the second its header names and ends with the last whole sector: by its
    // own times it can end up to a second and a sector before the recording stopped.
    expectPlannedEndReached(0, trace, sectorMs(trace));
    expectPlannedIntervalDated(trace, {}, kWholeSecondMs + sectorMs(trace));
    EXPECT_FALSE(acquiring(0));
    EXPECT_TRUE(logLines().filter(QStringLiteral("skipped")).isEmpty()) << logLines().join(u'\n').toStdString();
    EXPECT_TRUE(logLines().filter(QStringLiteral("SCHEDULE_SAVE_FAILED")).isEmpty()) << logLines().join(u'\n').toStdString();
    saveGrab(main(), QStringLiteral("schedule-close-while-recording"));
}

TEST_F(ScheduleAcquiringEndToEndTest, AnInstrumentAcquiringForLongerThanTheEntryRecordsItsWholeInterval)
{
    // Shorter than the acquisition and than the minute the instrument times a recording in.
    duration_ = 30.0;
    // Two windows open as the run begins: more room for a slow start-up.
    lead_ = kLongLead;
    acquireFor(std::chrono::seconds(150));
    planFromNow();
    storeEntry(0);
    storeEntry(1);
    startProgram();
    ASSERT_EQ(entries(), 2);
    ASSERT_EQ(deviceWindowOf(main(), kSerials[0]), nullptr);

    ASSERT_TRUE(runsEnded()) << logLines().join(u'\n').toStdString();

    expectRecordedEach({kSerials[0], kSerials[1]});
    EXPECT_TRUE(logLines().filter(QStringLiteral("END FOR EXPIRED TIME")).isEmpty()) << logLines().join(u'\n').toStdString();
    // The instrument that acquired before its entry acquires again, no longer recording into
    // its memory; the one the entry started stops.
    expectAcquiringAgain(0);
    EXPECT_FALSE(acquiring(1));
    saveGrab(main(), QStringLiteral("schedule-acquiring"));
}

// The operator closes the window in the second between the planned end's stop and its
// restart: the instrument is left stopped, and its row of the device list says so.
TEST_F(ScheduleAcquiringEndToEndTest, AWindowClosedBetweenThePlannedStopAndItsRestartLeavesTheListShowingItStopped)
{
    storeEntry(0);
    startProgram();
    ASSERT_EQ(entries(), 1);
    const QString key = kSerials[0].leftJustified(16, u' ');
    const auto logged = [&](const QString& text) { return !logLines().filter(text).filter(kSerials[0]).isEmpty(); };

    ASSERT_TRUE(platform::pumpUntil([&] { return logged(QStringLiteral("which starts again")); },
        lead_ + std::chrono::seconds(static_cast<int>(duration_)) + kRunEnd))
        << logLines().join(u'\n').toStdString();
    ASSERT_TRUE(program_->wiring().windows().closeWindow(key, shell::WindowOpener::kClosedByOperator, false));
    ASSERT_TRUE(platform::pumpUntil([&] { return logged(QStringLiteral("the instrument is left stopped")); }, kGenerous))
        << logLines().join(u'\n').toStdString();

    fleet::FormLink* link = program_->wiring().deviceList().loadedForm();
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(platform::pumpUntil([&] { return !link->TimerClosed.isActive(); }, kGenerous));
    const int row = link->findRowBySerial(key);
    ASSERT_GT(row, 0);
    EXPECT_EQ(link->MSHFlexGridLink.TextMatrix(row, fleet::FormLink::kStatusColumn), QStringLiteral("Ready"));
    ASSERT_TRUE(runsEnded()) << logLines().join(u'\n').toStdString();
}

// Its memory cannot be imported while it goes on acquiring: the run records on file instead.
TEST_F(ScheduleAcquiringEndToEndTest, AnEntryClosingTheWindowOfAnAcquiringInstrumentRecordsOnFileAndAcquiringGoesOn)
{
    flags_ = kCloseWhileRecording;
    storeEntry(0);
    startProgram();
    ASSERT_EQ(entries(), 1);

    ASSERT_TRUE(runsEnded()) << logLines().join(u'\n').toStdString();

    expectRecordedEach({kSerials[0]});
    expectAcquiringAgain(0);
    saveGrab(main(), QStringLiteral("schedule-close-while-recording-acquiring"));
}

}  // namespace
