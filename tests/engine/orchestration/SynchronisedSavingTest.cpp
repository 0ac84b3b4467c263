#include "tests/engine/orchestration/SimRecording.h"
#include "tests/engine/recording/RecordingFixture.h"
#include "tests/support/SimMemory.h"

#include "standin/SimControl.h"

#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using zvtest::pumpFor;

constexpr std::uint32_t kRecordedFrames = 2560;
constexpr std::uint32_t kPatternFrames = 2048;
constexpr double kSlowScale = 0.1;

constexpr int kExportHeaderLines = 35;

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
    void openRecording(double scale = kSlowScale)
    {
        openAndAcquire();
        ASSERT_TRUE(sim().setTimeScale(scale));
        ASSERT_TRUE(recording_.join(0, kRecordedFrames));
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

TEST_F(SynchronisedSavingTest, SavingAgainFillsTheReopenedFileWithExactlyTheMissingFrames)
{
    openRecording(kStreamScale);
    control().setSaving(true);
    ASSERT_TRUE(waitFor("status 13 1"));
    ASSERT_TRUE(waitForFrames(256));
    ASSERT_TRUE(stopSaving());
    const QString path = traceFiles().front();
    const std::int64_t before = sizeOf(path);
    // The instrument records on while the PC does not.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    events_.clear();
    control().setSaving(true);
    ASSERT_TRUE(waitFor("status 13 1"));
    ASSERT_TRUE(waitForFrames(256));
    ASSERT_TRUE(stopSaving());

    ASSERT_EQ(traceFiles().size(), 1u);
    const zvtest::TraceContent trace = read(path);
    const std::size_t total = trace.samples.size() / kChannels;
    ASSERT_GT(static_cast<std::int64_t>(trace.size), before);
    for (std::size_t frame = 0; frame < total; ++frame) {
        ASSERT_EQ(zvtest::generatorFrame(trace.samples, frame, kChannels), static_cast<std::int64_t>(frame % kPatternFrames))
            << "frame " << frame;
    }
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

}  // namespace
