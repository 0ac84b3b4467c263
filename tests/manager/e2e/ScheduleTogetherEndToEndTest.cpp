// Planned recordings that fall together, in the program started as main starts it, offscreen,
// its scheduler in virtual time on the simulated instruments: entries of several
// instruments stored for the same second, one that starts while the operator opens another
// instrument's window by hand, one on an instrument that has acquired for longer than the
// entry lasts, and entries that close the window while the instrument records, on an idle and
// on an acquiring instrument. Each records its whole planned interval, by the file's own times,
// into one readable trace file, and the instrument goes back to what it was doing.

#include "tests/engine/recording/TraceContent.h"
#include "iozelvark/naming/BcdConversion.h"
#include "tests/manager/e2e/StoredScheduleFixture.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/fleet/grid/Grid.h"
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

#include <QDirIterator>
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
// A window finishes its file a while after its run has ended.
constexpr auto kRunEnd = 40s;
// One block of the stream: where a stop at the planned end cuts the last one.
constexpr double kBlockMs = 1000.0 / 16;
// A recording the program starts itself, on an instrument that already acquires, begins when the
// program handles the planned start: on a machine loaded with the sanitizer suite, up to a few
// seconds late when two instruments start in the same second.
constexpr qint64 kLateStartMs = 4000;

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

class ScheduleTogetherEndToEndTest : public StoredScheduleFixture {
protected:
    static void SetUpTestSuite()
    {
        ProgramFixture::SetUpTestSuite();
        useInstruments(kThreeInstruments);
    }

    void SetUp() override
    {
        StoredScheduleFixture::SetUp();
        reloadInstruments();
        // The moment each recording began, for the whole run.
        simulator_.keepWholeWireLog(true);
    }

    void TearDown() override
    {
        ProgramFixture::TearDown();
        simulator_.keepWholeWireLog(false);
    }

    // The planned start a lead ahead of the present, virtual time being frozen meanwhile.
    void planFromNow() { start_ = clock_.localNow().addSecs(kLead.count()); }

    // An entry of the instrument stored as the panel saves one, for the planned second.
    void storeEntry(int instrument, std::chrono::seconds later = {})
    {
        StoredScheduleFixture::storeEntry(kSerials.at(instrument), duration_, later, flags_);
    }

    void startProgram()
    {
        StoredScheduleFixture::startProgram();
        const fleet::Grid& grid = program_->wiring().schedule().form()->MSFlexGridSchedule;
        for (int row = 1; row < grid.Rows(); ++row)
            ASSERT_NE(grid.TextMatrix(row, scheduler::ScheduleGrid::kStatusColumn), QStringLiteral("Schedule expired.")) << "start-up took too long";
    }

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
    void expectPlannedEndReached(int node, const zvtest::TraceContent& trace)
    {
        const std::optional<double> began = recordingBeganMs(node);
        ASSERT_TRUE(began) << simulator_.wireLog(node);
        const std::optional<double> plannedStartMs = plannedStartOnInstrumentMs();
        ASSERT_TRUE(plannedStartMs);
        const double plannedEndMs = *plannedStartMs + 1000.0 * duration_;
        const double endMs = *began + 1000.0 * trace.header.samplesPerChannel() / trace.header.rate();
        EXPECT_GE(endMs, plannedEndMs - kBlockMs) << "ended " << (plannedEndMs - endMs) << " ms before the planned end";
    }

    // By the file's own times the planned interval, on the wall, lies in the recording. The run
    // set the instrument's clock to the wall's.
    void expectPlannedIntervalDated(const zvtest::TraceContent& trace) { expectCovers(trace, runs_.front(), kLateStartMs); }

    bool acquiring(int instrument)
    {
        devicewindow::FormPlotter* window = deviceWindowOf(main(), kSerials.at(instrument));
        return window && window->engine().acquiring();
    }

    // The simulated clock and the planned start on the wall, side by side.
    std::optional<double> plannedStartOnInstrumentMs() const
    {
        if (!runs_.front().wallStart)
            return std::nullopt;
        return simulator_.now() + static_cast<double>(QDateTime::currentDateTime().msecsTo(*runs_.front().wallStart));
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
        EXPECT_TRUE(runUntil(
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
    expectPlannedIntervalDated(trace);
    EXPECT_FALSE(acquiring(0));
    EXPECT_TRUE(logLines().filter(QStringLiteral("skipped")).isEmpty()) << logLines().join(u'\n').toStdString();
    EXPECT_TRUE(logLines().filter(QStringLiteral("SCHEDULE_SAVE_FAILED")).isEmpty()) << logLines().join(u'\n').toStdString();
    saveGrab(main(), QStringLiteral("schedule-close-while-recording"));
}

TEST_F(ScheduleAcquiringEndToEndTest, AnInstrumentAcquiringForLongerThanTheEntryRecordsItsWholeInterval)
{
    duration_ = 120.0;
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
