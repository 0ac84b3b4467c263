#include "tests/engine/orchestration/SimRecording.h"
#include "tests/engine/recording/RecordingFixture.h"
#include "tests/engine/stream/PageHost.h"
#include "tests/support/SimMemory.h"

#include "standin/exports/SimControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using zvtest::pumpFor;

constexpr std::uint32_t kRecordedFrames = 2560;
constexpr std::uint32_t kPatternFrames = 2048;
constexpr double kSlowScale = 0.1;
// A sector of 3 channels at 128 Hz takes a minute to record.
constexpr double kCrawlScale = 0.01;
// 24 s at 128 Hz and 3 channels besides the header sectors: room for 18 sectors once the
// instrument's block is set aside, less than the 30 recorded.
constexpr unsigned kSmallMemorySectors = 96 + 40;

// Sectors the instrument records while saving is off: a gap of a few blocks to fetch.
constexpr std::int64_t kSectorsOfAPause = 20;
// Three times the sectors that the small memory holds.
constexpr std::int64_t kFarMoreThanTheSmallMemory = 3 * 18;

constexpr int kExportHeaderLines = 35;
// 32 whole sectors and 56 bytes at 3 channels: the last sector whose end is also a frame's end
// is sector 30, 180 frames back.
constexpr std::uint32_t kFramesPastASharedEnd = 2740;

// The first sector of every range the control asked for, in order.
std::vector<std::uint32_t> requestedFirstSectors(const std::vector<std::string>& frames)
{
    std::vector<std::uint32_t> firsts;
    for (const std::string& frame : frames) {
        if (frame.rfind("0D 0A 04 ", 0) != 0)
            continue;
        std::uint32_t first = 0;
        for (int i = 0; i < 4; ++i)
            first = first << 8 | static_cast<std::uint32_t>(std::stoul(frame.substr(9 + 3 * i, 2), nullptr, 16));
        firsts.push_back(first);
    }
    return firsts;
}

std::uint32_t firstWholeFrame(std::uint32_t sector, int frameBytes)
{
    return (sector * 512 + static_cast<std::uint32_t>(frameBytes) - 1) / static_cast<std::uint32_t>(frameBytes);
}

std::size_t rowsOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const auto lines = static_cast<std::size_t>(file.readAll().count('\n'));
    return lines < kExportHeaderLines ? 0 : lines - kExportHeaderLines;
}

class SynchronisedSavingTest : public zvtest::RecordingFixture {
protected:
    void SetUp() override
    {
        RecordingFixture::SetUp();
        ASSERT_TRUE(recording_.loaded());
        ASSERT_TRUE(memory_.loaded());
    }

    // Acquiring, the instrument recording into memory for 20 s already; the simulated clock
    // slowed so that the count stays in its sector until the plan is made.
    void openRecording(double scale = kSlowScale, unsigned memorySectors = 0, std::uint32_t recordedFrames = kRecordedFrames,
                       std::optional<iozelvark::ControlOptions> options = {})
    {
        openAndAcquire(kOne192, options);
        ASSERT_TRUE(sim().setTimeScale(scale));
        if (memorySectors != 0) {
            ASSERT_TRUE(sim().setMemorySectors(0, memorySectors));
        }
        ASSERT_TRUE(recording_.join(0, recordedFrames));
        sim().clearWireLog(0);
        events_.clear();
        const auto note = [this](const char* name, qint32 a, qint32 b) {
            events_.push_back(std::string(name) + " " + std::to_string(a) + " " + std::to_string(b));
        };
        QObject::connect(&control(), &iozelvark::IOZelvark::message, &control(),
                         [note](qint32 a, qint32 b) { note("message", a, b); });
        QObject::connect(&control(), &iozelvark::IOZelvark::statusChange, &control(),
                         [note](qint32 a, qint32 b) { note("status", a, b); });
        QObject::connect(&control(), &iozelvark::IOZelvark::synchronizeFileStatus, &control(),
                         [note](qint32 a, qint32 b) { note("sync", a, b); });
        QObject::connect(&control(), &iozelvark::IOZelvark::importFileStatus, &control(),
                         [note](qint32 a, qint32 b) { note("import", a, b); });
    }

    bool noted(const std::string& event) const { return std::find(events_.begin(), events_.end(), event) != events_.end(); }
    bool waitFor(const std::string& event)
    {
        return pumpFor([&] { return noted(event); });
    }

    std::vector<std::string> frames() const { return wireFramesAndPackets(0); }

    // Until the instrument has recorded this many sectors past the end of the last file.
    bool waitUntilTheInstrumentIsAhead(std::int64_t sectors)
    {
        const zvtest::TraceContent held = read(traceFiles().back());
        const auto heldFrames = static_cast<std::int64_t>(held.header.lostSamples() + held.samples.size() / kChannels);
        const std::int64_t target = heldFrames + sectors * 512 / kFrameBytes;
        return pumpFor([&] { return static_cast<std::int64_t>(sim().streamCounters(0).framesMade) >= target; });
    }

    // Every frame of the trace, from its first, follows the generator without a gap.
    static void expectGeneratorFramesFrom(const zvtest::TraceContent& trace, std::uint32_t firstFrame)
    {
        const std::size_t total = trace.samples.size() / kChannels;
        ASSERT_GT(total, 0u);
        for (std::size_t frame = 0; frame < total; ++frame) {
            ASSERT_EQ(zvtest::generatorFrame(trace.samples, frame, kChannels),
                      static_cast<std::int64_t>((firstFrame + frame) % kPatternFrames))
                << "frame " << frame;
        }
    }

    zvtest::SimRecording recording_;
    zvtest::SimMemory memory_;
    std::vector<std::string> events_;
    std::vector<QVariantList> stops_;
};

TEST_F(SynchronisedSavingTest, FetchesTheRecordedPartThenStreamsIntoTheSameFile)
{
    openRecording();
    control().setExportTrace(true);
    control().setSaving(true);
    ASSERT_TRUE(waitFor("status 13 1"));
    EXPECT_TRUE(inOrder(events_, {"message 16 0", "status 25 0", "sync 3 15360", "sync 5 0", "sync 7 0", "message 8 0",
                                  "status 6 2", "status 13 1"}))
        << ::testing::PrintToString(events_);
    ASSERT_TRUE(sim().setTimeScale(kStreamScale));
    EXPECT_TRUE(control().saving());
    EXPECT_TRUE(inOrder(frames(), {"41,1", "7,1", "8,0", "0D 0A 04 00 00 00 00 00 00 00 00 0D 0A", "27,1"}));
    ASSERT_TRUE(waitForFrames(512));
    ASSERT_TRUE(stopSaving());

    const QString path = traceFiles().front();
    const zvtest::TraceContent trace = read(path);
    const std::size_t total = trace.samples.size() / kChannels;
    ASSERT_TRUE(pumpFor([this] { return !control().exportTrace(); }));
    EXPECT_EQ(rowsOf(path + ".dat"), total) << "one export row per frame";
    ASSERT_GT(total, kRecordedFrames);
    for (std::size_t frame = 0; frame < total; ++frame) {
        ASSERT_EQ(zvtest::generatorFrame(trace.samples, frame, kChannels), static_cast<std::int64_t>(frame % kPatternFrames))
            << "frame " << frame;
    }
}

// 31 sectors end 5 frames into a slot of 8: those frames of the gap get their export rows too.
TEST_F(SynchronisedSavingTest, AGapEndingInsideASlotGivesEachOfItsFramesAnExportRow)
{
    constexpr std::uint32_t kFramesOf31Sectors = 31 * 512 / kFrameBytes;
    openRecording(kSlowScale, 0, kFramesOf31Sectors + 1);
    control().setExportTrace(true);
    control().setSaving(true);
    ASSERT_TRUE(waitFor("status 13 1"));
    ASSERT_TRUE(sim().setTimeScale(kStreamScale));
    ASSERT_TRUE(waitForFrames(64));
    ASSERT_TRUE(stopSaving());

    const QString path = traceFiles().front();
    const std::size_t total = read(path).samples.size() / kChannels;
    ASSERT_TRUE(pumpFor([this] { return !control().exportTrace(); }));
    EXPECT_EQ(rowsOf(path + ".dat"), total) << "one export row per frame";
}

// Saving again while the instrument goes on recording into its memory is a new recording on the
// PC: it never reopens the earlier file, which stays as it was finished, but gets a file of its
// own beside it that holds the instrument's recording from the oldest frame its memory still
// holds.
struct SavingAgainCase {
    const char* name;
    unsigned memorySectors;
    std::int64_t sectorsAhead;
};

TEST_F(SynchronisedSavingTest, SavingAgainRecordsIntoAFileOfItsOwn)
{
    for (const SavingAgainCase& c : {SavingAgainCase{"AmpleMemory", 0, kSectorsOfAPause},
             SavingAgainCase{"SmallMemory", kSmallMemorySectors, kFarMoreThanTheSmallMemory}}) {
        SCOPED_TRACE(c.name);
        openRecording(kSlowScale, c.memorySectors);
        control().setSaving(true);
        ASSERT_TRUE(waitFor("status 13 1"));
        ASSERT_TRUE(sim().setTimeScale(kStreamScale));
        ASSERT_TRUE(waitForFrames(64));
        ASSERT_TRUE(stopSaving());
        const QString earlier = traceFiles().front();
        QFile earlierFile(earlier);
        ASSERT_TRUE(earlierFile.open(QIODevice::ReadOnly));
        const QByteArray earlierBytes = earlierFile.readAll();
        earlierFile.close();
        // The instrument records on while the PC does not.
        ASSERT_TRUE(waitUntilTheInstrumentIsAhead(c.sectorsAhead));
        ASSERT_TRUE(sim().setTimeScale(kSlowScale));
        events_.clear();
        sim().clearWireLog(0);
        control().setSaving(true);
        ASSERT_TRUE(waitFor("status 13 1"));
        ASSERT_TRUE(sim().setTimeScale(kStreamScale));
        ASSERT_TRUE(waitForFrames(64));
        ASSERT_TRUE(stopSaving());

        const QString own = earlier.chopped(4) + QStringLiteral(" #2.trc");
        std::vector<QString> both{earlier, own};
        std::ranges::sort(both);
        ASSERT_EQ(traceFiles(), both) << own.toStdString();
        ASSERT_TRUE(earlierFile.open(QIODevice::ReadOnly));
        EXPECT_TRUE(earlierFile.readAll() == earlierBytes) << "the earlier recording's file changed";
        earlierFile.close();
        EXPECT_FALSE(noted("message 17 2")) << "no part of a series";
        const std::vector<std::uint32_t> firsts = requestedFirstSectors(frames());
        ASSERT_EQ(firsts.size(), 1u);
        const std::uint32_t lost = firstWholeFrame(firsts.front(), kFrameBytes);
        EXPECT_EQ(lost == 0, c.memorySectors == 0) << lost;
        const zvtest::TraceContent trace = read(own);
        EXPECT_EQ(trace.header.finishedFlag(), 1);
        EXPECT_EQ(trace.header.lostSamples(), lost);
        expectGeneratorFramesFrom(trace, lost);
        QDir(root()).removeRecursively();
    }
}

// The instrument's memory holds less than it recorded: the file starts at the first whole frame
// of the oldest sector the memory still holds, and counts the frames before it as lost.
TEST_F(SynchronisedSavingTest, AMemorySmallerThanTheRecordingStartsTheFileAtItsOldestFrame)
{
    openRecording(kSlowScale, kSmallMemorySectors);
    control().setSaving(true);
    ASSERT_TRUE(waitFor("status 13 1"));
    ASSERT_TRUE(sim().setTimeScale(kStreamScale));
    ASSERT_TRUE(waitForFrames(256));
    ASSERT_TRUE(stopSaving());

    const std::vector<std::uint32_t> firsts = requestedFirstSectors(frames());
    ASSERT_EQ(firsts.size(), 1u);
    ASSERT_GT(firsts.front(), 0u) << "the memory holds only the recording's newer part";
    const std::uint32_t lost = firstWholeFrame(firsts.front(), kFrameBytes);
    const zvtest::TraceContent trace = read(traceFiles().front());
    EXPECT_EQ(trace.header.lostSamples(), lost);
    expectGeneratorFramesFrom(trace, lost);
}

// The instrument ends the gap where a sector and a frame end together, further back than its
// last whole sector, and streams on from there at its rate: every frame still reaches the file.
TEST_F(SynchronisedSavingTest, AGapEndedWhereASectorAndAFrameEndTogetherLosesNoFrame)
{
    openRecording(kSlowScale, 0, kFramesPastASharedEnd);
    ASSERT_TRUE(sim().setFault(0, ZV_FAULT_GAP_ENDS_ON_WHOLE_FRAME, 0, true));
    control().setSaving(true);
    ASSERT_TRUE(waitFor("status 13 1"));
    ASSERT_TRUE(sim().setTimeScale(kStreamScale));
    ASSERT_TRUE(waitForFrames(512)) << "the stream after the gap never reached the file";
    ASSERT_TRUE(stopSaving());

    const zvtest::TraceContent trace = read(traceFiles().front());
    EXPECT_GT(trace.samples.size() / kChannels, kFramesPastASharedEnd);
    EXPECT_EQ(trace.samples.size() / kChannels, sim().streamCounters(0).framesSent) << "blocks held at the stop were left out";
    expectGeneratorFramesFrom(trace, 0);
}

// The instrument's counter is read some time before the engine goes on with it: a pause after
// the status query, 3 s on the simulated clock at the stream's scale, does not make the stream
// after the gap look further ahead than the instrument can be.
TEST_F(SynchronisedSavingTest, APauseAfterTheCounterIsReadLeavesTheStreamAfterTheGapOn)
{
    iozelvark::ControlOptions options = shortOptions();
    options.timing.afterCommand = std::chrono::milliseconds(30);
    openRecording(kStreamScale, 0, kRecordedFrames, options);
    control().setSaving(true);
    ASSERT_TRUE(waitFor("status 13 1"));
    ASSERT_TRUE(waitForFrames(256)) << "the stream after the gap ended";
    ASSERT_TRUE(stopSaving());
    expectGeneratorFramesFrom(read(traceFiles().front()), 0);
}

// Firmware without the gap transfer records into memory and on file, then streams at once.
TEST_F(SynchronisedSavingTest, FirmwareWithoutTheGapTransferStreamsDirectly)
{
    openAndAcquire(std::string(kOne192) + "node.0.firmware = ZELVARK 192 FIRMWARE V4.20 16 sep 2013\n");
    const zvtest::PageHost host(control(), true);
    sim().clearWireLog(0);
    control().setSaving(true);
    ASSERT_TRUE(pumpFor([this] { return control().savingOnFile(); }));
    ASSERT_TRUE(waitForFrames(128));
    EXPECT_TRUE(control().savingOnZelvark());
    EXPECT_TRUE(pumpFor([&host] { return host.traceReadyCount() > 0; })) << "pages go to the host";
    const std::vector<std::string> wire = frames();
    EXPECT_TRUE(inOrder(wire, {"10,2", "20,1"})) << ::testing::PrintToString(wire);
    EXPECT_EQ(std::find(wire.begin(), wire.end(), "27,1"), wire.end());
    EXPECT_TRUE(requestedFirstSectors(wire).empty());
    ASSERT_TRUE(stopSaving());
}

TEST_F(SynchronisedSavingTest, FalseDoesNothing)
{
    openRecording();
    clearFired();
    control().setSaving(false);
    control().runSynchronous([] { return iozelvark::IOZelvark::JobOutcome{}; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(frames().empty());
    EXPECT_TRUE(events_.empty());
    EXPECT_FALSE(control().savingOnFile());
}

// A gap of many pieces, stopped by the host as the first one is reported.
TEST_F(SynchronisedSavingTest, AStopDuringTheGapEndsTheInstrumentsTransfer)
{
    constexpr std::uint32_t kLongRecording = 1000000;
    openAndAcquire();
    ASSERT_TRUE(sim().setMemorySectors(0, 1u << 20));
    ASSERT_TRUE(recording_.join(0, kLongRecording));
    sim().clearWireLog(0);
    QObject::connect(&control(), &iozelvark::IOZelvark::synchronizeFileStatus, &control(), [this](qint32 status, qint32) {
        if (status == 5)
            control().aborting(2);
    });
    QObject::connect(&control(), &iozelvark::IOZelvark::importFileStatus, &control(),
                     [this](qint32 status, qint32 left) { stops_.push_back({status, left}); });
    control().setSaving(true);
    ASSERT_TRUE(pumpFor([this] { return !stops_.empty(); }));
    EXPECT_EQ(stops_.front()[0].toInt(), 8);
    EXPECT_GT(stops_.front()[1].toInt(), 0) << "stopped before the end of the gap";
    EXPECT_TRUE(inOrder(frames(), {"27,1", "27,0"}));
}

// Close as the first piece of a long gap is reported: the gap ends as a stop, not done.
TEST_F(SynchronisedSavingTest, CloseDuringTheGapEndsItAsAStop)
{
    constexpr std::uint32_t kLongRecording = 1000000;
    openAndAcquire();
    ASSERT_TRUE(sim().setMemorySectors(0, 1u << 20));
    ASSERT_TRUE(recording_.join(0, kLongRecording));
    sim().clearWireLog(0);
    bool synchronised = false;
    QObject::connect(&control(), &iozelvark::IOZelvark::synchronizeFileStatus, &control(),
                     [this, &synchronised](qint32 status, qint32) {
                         if (status == 5 && !synchronised)
                             control().Close();
                         synchronised = synchronised || status == 5 || status == 7;
                     });
    QObject::connect(&control(), &iozelvark::IOZelvark::importFileStatus, &control(),
                     [this](qint32 status, qint32 left) { stops_.push_back({status, left}); });
    control().setSaving(true);
    ASSERT_TRUE(pumpFor([this] { return control().readyToClose(); }));
    ASSERT_FALSE(stops_.empty());
    EXPECT_EQ(stops_.front()[0].toInt(), 8);
    EXPECT_GT(stops_.front()[1].toInt(), 0) << "stopped before the end of the gap";
    EXPECT_TRUE(inOrder(frames(), {"27,1", "27,0", "close"}));
}

// A recording one sector and 64 frames long: the gap ends at the sector, and the instrument
// then sends the eight or more blocks it has made since at once. Up to ten more frames are made
// before the gap is asked for (the pause waits for the block in progress), well short of the
// next sector.
constexpr std::uint32_t kFramesPastASector = 512 / 6 + 64;
// A block of 3 channels at 128 Hz on a full-speed line of 300,000 bytes a second, and between
// two blocks at the instrument's pace.
constexpr double kBlockOnTheLineMs = 48 / 300.0;
constexpr double kBlockAtPaceMs = 1000.0 / 16;
constexpr int kPagesOfTheCatchUp = 6;
// The stream after the catch-up at its own pace, as a reader on a busy host meets it.
constexpr double kRealTime = 1;

// The host takes a block's time on the line over every page of the catch-up: the reader keeps
// pace with blocks that come far sooner than the instrument's pace. They are the blocks it made
// during the gap, not stray bytes: nothing is reported out of step and no frame is lost.
TEST_F(SynchronisedSavingTest, AReaderKeepingPaceWithTheCatchUpLosesNoFrame)
{
    openRecording(kCrawlScale, 0, kFramesPastASector);
    zvtest::PageHost host(control(), true);
    std::optional<double> firstPageAt;
    double lastPageAt = 0;
    int pagesPaced = 0;
    host.onPage = [&] {
        if (!noted("sync 7 0") || host.channelsInOrder().back() != kChannels - 1 || pagesPaced >= kPagesOfTheCatchUp)
            return;
        // Half a block after the first page, then a block's time per page.
        if (!firstPageAt)
            firstPageAt = sim().now() + kBlockOnTheLineMs / 2;
        const double until = *firstPageAt + kBlockOnTheLineMs * pagesPaced++;
        while (sim().now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        lastPageAt = sim().now();
    };
    control().setTransmittingToDisplay(true);
    control().setSaving(true);
    ASSERT_TRUE(pumpFor([&] { return pagesPaced >= kPagesOfTheCatchUp; }));
    ASSERT_LT(lastPageAt - *firstPageAt, kBlockAtPaceMs) << "the pages paced were not the catch-up's";
    ASSERT_TRUE(sim().setTimeScale(kRealTime));
    ASSERT_TRUE(waitForFrames(128));
    ASSERT_TRUE(stopSaving());

    EXPECT_FALSE(hasLogLine(QStringLiteral("Stream out of step"))) << logLines(QString());
    expectGeneratorFramesFrom(read(traceFiles().front()), 0);
}

// Save pressed again while the synchronised recording goes on: that recording goes on in its
// file, nothing is cut unfinished and no frame is fetched again.
TEST_F(SynchronisedSavingTest, SavingAgainWhileSavingLeavesTheRecordingGoingOn)
{
    openRecording();
    control().setSaving(true);
    ASSERT_TRUE(waitFor("status 13 1"));
    ASSERT_TRUE(sim().setTimeScale(kStreamScale));
    ASSERT_TRUE(waitForFrames(64));
    const QString path = tracePath();
    const std::int64_t started = messageCount(8, 0);
    control().setSaving(true);
    ASSERT_TRUE(pumpFor([&] { return messageCount(8, 0) > started; }));
    ASSERT_TRUE(waitForFrames(64));
    ASSERT_TRUE(stopSaving());

    ASSERT_EQ(traceFiles(), std::vector<QString>{path});
    EXPECT_EQ(requestedFirstSectors(frames()).size(), 1u) << "the memory is fetched once";
    const zvtest::TraceContent trace = read(path);
    EXPECT_EQ(trace.header.finishedFlag(), 1);
    EXPECT_EQ(trace.header.samplesPerChannel(), trace.samples.size() / kChannels);
    expectGeneratorFramesFrom(trace, 0);
}

// A Save whose file cannot be made leaves the instrument acquiring as before the Save, its
// stream and live view on, and the log names what stood in the way. A data folder that cannot
// be used refuses the Save before the instrument records anything; a file that turns out
// impossible once the instrument records into its memory ends that recording with the
// acquisition, which starts again.
struct FailedSaveCase {
    const char* name;
    const char* blocked;  // a plain file at this place under the temporary folder
    const char* pathFile;
    const char* logged;
    bool memoryRecordingStarted;
};

// A Save whose recording into the instrument's memory never starts fails as a Save, so that the
// window offers it again, and leaves the live view going.
TEST_F(SynchronisedSavingTest, ASaveWhoseMemoryRecordingNeverStartsFails)
{
    constexpr qint32 kRecordingNotStarted = 38;
    openAndAcquire();
    const zvtest::PageHost host(control(), true);
    control().setTransmittingToDisplay(true);
    ASSERT_TRUE(sim().setFault(0, ZV_FAULT_RECORDING_NEVER_CONFIRMS, 0, false));
    clearFired();
    control().setSaving(true);
    ASSERT_TRUE(pumpFor([this] { return contains(zvtest::kInfoError, {kRecordingNotStarted, 0}); }));
    ASSERT_TRUE(pumpFor([this] { return messageCount(14, 0) > 0; }));
    EXPECT_TRUE(hasLogLine(QStringLiteral("Save failed: the instrument did not start recording into its memory")));
    const int pages = host.traceReadyCount();
    EXPECT_TRUE(pumpFor([&] { return host.traceReadyCount() > pages; })) << "the live view goes on";
    EXPECT_TRUE(control().acquiring());
    EXPECT_FALSE(control().savingOnZelvark());
    EXPECT_FALSE(control().savingOnFile());
    EXPECT_TRUE(traceFiles().empty());
}

TEST_F(SynchronisedSavingTest, AFailedSaveEndsWhatItStarted)
{
    const FailedSaveCase cases[] = {
        {"DataFolderUnusable", "plain", "plain/Data/", "Save failed: the data folder", false},
        {"SiteFolderBlocked", "Data/Rome", "Data/", "Save failed: no folder for the recording file", true},
    };
    for (const FailedSaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        openAndAcquire(std::string(kOne192) + "node.0.site = Rome\n");
        const zvtest::PageHost host(control(), true);
        control().setTransmittingToDisplay(true);
        QFile blocker(dir_.path() + u'/' + QString::fromLatin1(c.blocked));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        control().setPathFile(dir_.path() + u'/' + QString::fromLatin1(c.pathFile));
        sim().clearWireLog(0);
        clearFired();
        control().setSaving(true);
        ASSERT_TRUE(pumpFor([this] { return messageCount(14, 0) > 0; }));
        ASSERT_TRUE(pumpFor([this, &c] { return contains(zvtest::kStatusChange, {5, c.memoryRecordingStarted ? 0 : 1}); }));
        const int pages = host.traceReadyCount();
        EXPECT_TRUE(pumpFor([&] { return host.traceReadyCount() > pages; })) << "the live view goes on";

        EXPECT_TRUE(hasLogLine(QString::fromLatin1(c.logged)));
        EXPECT_TRUE(contains(zvtest::kInfoError, {49, 0}));
        EXPECT_TRUE(control().acquiring());
        EXPECT_FALSE(control().savingOnZelvark());
        EXPECT_FALSE(control().savingOnFile());
        EXPECT_TRUE(control().transmittingToDisplay());
        const std::vector<std::string> wire = frames();
        EXPECT_EQ(std::find(wire.begin(), wire.end(), "10,2") != wire.end(), c.memoryRecordingStarted)
            << ::testing::PrintToString(wire);
        if (c.memoryRecordingStarted) {
            EXPECT_TRUE(inOrder(wire, {"10,2", "4,1", "10,1"})) << ::testing::PrintToString(wire);
        }
        EXPECT_TRUE(traceFiles().empty());
        QDir(dir_.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(root()));
    }
}

struct HeadFault {
    const char* name;
    int fault;
    qint32 code;
};

class GapHeadFaultTest : public SynchronisedSavingTest, public ::testing::WithParamInterface<HeadFault> {};

TEST_P(GapHeadFaultTest, EndsTheGapWithTheFaultAndNoPages)
{
    openRecording(kStreamScale);
    ASSERT_TRUE(memory_.setRangeFault(0, GetParam().fault, 0));
    control().setSaving(true);
    ASSERT_TRUE(waitFor("sync 1 " + std::to_string(GetParam().code)));
    EXPECT_TRUE(waitFor("status 13 0"));
    EXPECT_FALSE(noted("sync 7 0"));
}

INSTANTIATE_TEST_SUITE_P(Heads, GapHeadFaultTest,
                         ::testing::Values(HeadFault{"Unmarked", ZV_RANGE_UNMARKED, 35},
                                           HeadFault{"Short", ZV_RANGE_SHORT_HEAD, 31}),
                         [](const auto& info) { return std::string(info.param.name); });

// With the live view on or off before the saving.
class LiveViewAfterTheGapTest : public SynchronisedSavingTest, public ::testing::WithParamInterface<bool> {};

// The live view set aside for the catch-up comes back with the stream after it, as it was.
TEST_P(LiveViewAfterTheGapTest, ComesBackAsItWas)
{
    const bool liveView = GetParam();
    openRecording();
    const zvtest::PageHost host(control(), true);
    control().setTransmittingToDisplay(liveView);
    // The setter's own "pages to the host" is not the one that ends the gap.
    if (liveView) {
        ASSERT_TRUE(waitFor("status 13 1"));
        events_.clear();
    }
    control().setSaving(true);
    ASSERT_TRUE(waitFor("status 13 1"));
    ASSERT_TRUE(sim().setTimeScale(kStreamScale));
    const int atTheGapsEnd = host.traceReadyCount();
    EXPECT_EQ(control().transmittingToDisplay(), liveView);
    if (liveView) {
        EXPECT_TRUE(pumpFor([&] { return host.traceReadyCount() > atTheGapsEnd; })) << "pages go to the host";
    }
    ASSERT_TRUE(stopSaving());
}

INSTANTIATE_TEST_SUITE_P(Views, LiveViewAfterTheGapTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "On" : "Off"); });

}  // namespace
