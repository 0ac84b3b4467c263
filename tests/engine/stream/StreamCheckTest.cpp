#include "tests/engine/stream/StrayLineFixture.h"

#include "iozelvark/protocol/StreamPauseBracket.h"

#include <QString>

#include <string>
#include <vector>

namespace {

using zvtest::FileFrames;
using zvtest::Watchdog;

using Host = zvtest::StrayLineFixture::Host;

// A stray run the size of a block before every fourth of the instrument's blocks, on a line of 3
// or 12 channels, read for a host of the pages or for the file alone. Where the reader keeps
// up, a stray block may cost no more than the block it stands beside.
struct StrayLine {
    const char* name;
    int channels;
    Host host;
    double leastKept;
};

constexpr int kStrayEvery = 4;
constexpr double kPacedLink = 300000;

class StrayBlockLineTest : public zvtest::StrayLineFixture, public ::testing::WithParamInterface<StrayLine> {
protected:
    static constexpr int kSeconds = 10;
    static constexpr std::int64_t kCleanFrames = 16;

    // Records while the strays come, with two clean blocks on either side of them.
    void recordWithStrayBlocks(unsigned int seed)
    {
        ASSERT_NO_FATAL_FAILURE(openLine({GetParam().channels, 128, kPacedLink}, GetParam().host));
        ASSERT_TRUE(startSaving());
        ASSERT_TRUE(waitForLineFrames(kCleanFrames));
        ASSERT_TRUE(setStrayBlocks(kStrayEvery, seed));
        ASSERT_TRUE(waitForLineFrames(framesIn(kSeconds)));
        ASSERT_TRUE(setStrayBlocks(0, 0));
        ASSERT_TRUE(waitForLineFrames(kCleanFrames));
        ASSERT_TRUE(stopSaving());
        ASSERT_EQ(traceFiles().size(), 1u);
    }
};

TEST_P(StrayBlockLineTest, TheFileHoldsOnlyTheInstrumentsFramesAndKeepsMostOfThem)
{
    const Watchdog watchdog;
    ASSERT_NO_FATAL_FAILURE(recordWithStrayBlocks(11));
    const FileFrames file = judge(traceFiles().front());
    reportKept(file);
    EXPECT_EQ(file.foreign(), 0) << file.firstForeign();
    EXPECT_GE(file.keptShare(), GetParam().leastKept);
}

TEST_P(StrayBlockLineTest, EveryLineAboutLostOrForeignFramesTellsWhatTheFileHolds)
{
    const Watchdog watchdog;
    ASSERT_NO_FATAL_FAILURE(recordWithStrayBlocks(23));
    const FileFrames file = judge(traceFiles().front());
    reportKept(file);
    const std::vector<std::string> untrue = untrueForeignLines({file});
    EXPECT_TRUE(untrue.empty()) << untrue.size() << " untrue, the first: " << untrue.front();
    EXPECT_EQ(framesSaidLost(), file.filled()) << logLines(QStringLiteral("Stream"));
}

INSTANTIATE_TEST_SUITE_P(Lines, StrayBlockLineTest,
                         ::testing::Values(StrayLine{"ThreeChannelsReaderKeepsUp", 3, Host::KeepsUp, 0.5},
                                           StrayLine{"TwelveChannelsReaderKeepsUp", 12, Host::KeepsUp, 0.5},
                                           StrayLine{"ThreeChannelsReaderHeldUp", 3, Host::HeldUp, 0},
                                           StrayLine{"TwelveChannelsReaderHeldUp", 12, Host::HeldUp, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Recordings that end while the strays come, the stream with them (no pages) or not: the last
// blocks of each have no block after them to tell a stray one from the instrument's own, and none
// may reach the file.
class StrayBlockStopTest : public zvtest::StrayLineFixture, public ::testing::WithParamInterface<StrayLine> {
protected:
    static constexpr int kRecordings = 6;
};

TEST_P(StrayBlockStopTest, NoRecordingHoldsAFrameTheInstrumentDidNotSend)
{
    const Watchdog watchdog;
    ASSERT_NO_FATAL_FAILURE(openLine({GetParam().channels, 128, kPacedLink}, GetParam().host));
    for (int recording = 0; recording < kRecordings; ++recording) {
        ASSERT_TRUE(startSaving());
        ASSERT_TRUE(waitForLineFrames(16));
        ASSERT_TRUE(setStrayBlocks(kStrayEvery, 7 + recording));
        ASSERT_TRUE(waitForLineFrames(48 + 8 * recording));
        ASSERT_TRUE(stopSaving());
        ASSERT_TRUE(setStrayBlocks(0, 0));
    }
    const std::vector<QString> paths = traceFiles();
    ASSERT_EQ(paths.size(), static_cast<std::size_t>(kRecordings));
    std::vector<FileFrames> files;
    for (const QString& path : paths) {
        files.push_back(judge(path));
        reportKept(files.back());
        EXPECT_EQ(files.back().foreign(), 0) << path.toStdString() << ": " << files.back().firstForeign();
    }
    const std::vector<std::string> untrue = untrueForeignLines(files);
    EXPECT_TRUE(untrue.empty()) << untrue.size() << " untrue, the first: " << untrue.front();
}

INSTANTIATE_TEST_SUITE_P(Stops, StrayBlockStopTest,
                         ::testing::Values(StrayLine{"ThreeChannelsStreamStops", 3, Host::None, 0},
                                           StrayLine{"TwelveChannelsStreamStops", 12, Host::None, 0},
                                           StrayLine{"TwelveChannelsReaderKeepsUp", 12, Host::KeepsUp, 0},
                                           StrayLine{"TwelveChannelsReaderHeldUp", 12, Host::HeldUp, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A line that carries only the instrument's blocks: 3 channels on a fast link, and 12 channels
// at 1,024 Hz on a link with little to spare, where the line is seldom quiet; the
// stream ends with the recording (no pages), or goes on for a host that keeps up or holds up
// the reader. The bus runs at real speed, as the reader's looks at a quiet line judge it.
struct CleanLine {
    const char* name;
    int channels;
    int rate;
    double linkRate;
    Host host;
};

class CleanRecordingTest : public zvtest::StrayLineFixture, public ::testing::WithParamInterface<CleanLine> {
protected:
    static constexpr int kRecordings = 3;
    static constexpr int kSeconds = 1;
    static constexpr double kRealTime = 1;
};

TEST_P(CleanRecordingTest, KeepsEveryFrameAndEndsWithoutDoubt)
{
    const Watchdog watchdog;
    const CleanLine& line = GetParam();
    ASSERT_NO_FATAL_FAILURE(openLine({line.channels, line.rate, line.linkRate, kRealTime}, line.host));
    for (int recording = 0; recording < kRecordings; ++recording) {
        ASSERT_TRUE(startSaving());
        ASSERT_TRUE(waitForLineFrames(framesIn(kSeconds)));
        ASSERT_TRUE(stopSaving());
    }

    const std::vector<QString> paths = traceFiles();
    ASSERT_EQ(paths.size(), static_cast<std::size_t>(kRecordings));
    for (const QString& path : paths) {
        const FileFrames file = judge(path);
        reportKept(file);
        EXPECT_EQ(file.kept(), file.frames()) << path.toStdString() << ": " << file.filled() << " filled; " << file.firstForeign();
    }
    const std::vector<std::string> doubts = doubtLines();
    EXPECT_TRUE(doubts.empty()) << doubts.size() << " lines of doubt, the first: " << doubts.front();
}

INSTANTIATE_TEST_SUITE_P(Lines, CleanRecordingTest,
                         ::testing::Values(CleanLine{"ThreeChannelsStreamStops", 3, 128, 300000, Host::None},
                                           CleanLine{"ThreeChannelsReaderKeepsUp", 3, 128, 300000, Host::KeepsUp},
                                           CleanLine{"ThreeChannelsReaderHeldUp", 3, 128, 300000, Host::HeldUp},
                                           CleanLine{"TwelveChannelsAt1024HzOnASlowLinkReaderKeepsUp", 12, 1024, 27000, Host::KeepsUp},
                                           CleanLine{"TwelveChannelsAt1024HzOnASlowLinkReaderHeldUp", 12, 1024, 27000, Host::HeldUp}),
                         [](const auto& info) { return std::string(info.param.name); });

// A resume that the instrument takes up frames back sends them again, and the count after the
// next hold comes before the reader has read them: that count judges the stream as the first
// left it, so the frames sent again are dropped once and every later frame keeps its place.
using RecountTest = zvtest::StrayLineFixture;

TEST_F(RecountTest, FramesSentAgainAreDroppedOnceThoughAnotherCountFollowsAtOnce)
{
    const Watchdog watchdog;
    ASSERT_NO_FATAL_FAILURE(openLine({3, 128, kPacedLink}, Host::None));
    ASSERT_TRUE(startSaving());
    ASSERT_TRUE(waitForLineFrames(32));
    skipFramesAtResume(-40);
    ASSERT_TRUE(control().linkThread().enqueue(
        [this] {
            for (int hold = 0; hold < 2; ++hold) {
                const iozelvark::protocol::StreamPauseBracket pause(control().link());
                control().link().sendCommand(1, 3);
            }
        },
        iozelvark::LinkThread::Bracket::OutsidePause));
    ASSERT_TRUE(waitForLineFrames(64));
    ASSERT_TRUE(stopSaving());
    const FileFrames file = judge(traceFiles().front());
    EXPECT_EQ(file.foreign(), 0) << file.firstForeign();
    EXPECT_GE(file.keptShare(), 0.9);
}

}  // namespace
