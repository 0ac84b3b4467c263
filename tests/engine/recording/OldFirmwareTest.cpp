#include "tests/engine/recording/RecordingFixture.h"

#include <numeric>

namespace {

using zvtest::generatorFrame;
using zvtest::pumpFor;
using zvtest::TraceContent;
using zvtest::Watchdog;

constexpr std::uint16_t kZeroSample = 0x8000;

bool zeroFrame(const std::vector<std::uint16_t>& samples, std::size_t frame)
{
    for (std::size_t c = 0; c < 3; ++c) {
        if (samples[frame * 3 + c] != kZeroSample)
            return false;
    }
    return true;
}

// Older firmware puts every frame where the instrument's counter says: frame j of a part whose
// earlier parts held lost frames is generator frame lost + j, or zero fill for a frame the
// instrument dropped. Answers the first frame that is neither.
std::string placementFault(const TraceContent& trace)
{
    const std::size_t frames = trace.samples.size() / 3;
    for (std::size_t j = 0; j < frames; ++j) {
        if (zeroFrame(trace.samples, j))
            continue;
        const std::int64_t wanted = (std::int64_t{trace.header.lostSamples()} + static_cast<std::int64_t>(j)) % 2048;
        if (generatorFrame(trace.samples, j, 3) != wanted)
            return "frame " + std::to_string(j) + " is not generator frame " + std::to_string(wanted);
    }
    return {};
}

// Lengths of the runs of zero frames that follow recorded frames.
std::vector<std::size_t> gapsAfterData(const TraceContent& trace)
{
    std::vector<std::size_t> gaps;
    const std::size_t frames = trace.samples.size() / 3;
    bool data = false;
    std::size_t run = 0;
    for (std::size_t j = 0; j < frames; ++j) {
        if (zeroFrame(trace.samples, j)) {
            run += data ? 1 : 0;
            continue;
        }
        if (run > 0)
            gaps.push_back(run);
        run = 0;
        data = true;
    }
    return gaps;
}

class OldFirmwareTest : public zvtest::RecordingFixture {
protected:
    static constexpr const char* kOld192 =
        "nodes = 1\nnode.0.model = 192\nnode.0.serial = QMA/0001\n"
        "node.0.firmware = ZELVARK 192 FIRMWARE V4.20 16 sep 2013\n";

    void openOld(std::optional<iozelvark::ControlOptions> options = {})
    {
        openAndAcquire(kOld192, options);
        ASSERT_EQ(control().versionDevice(), 20130916);
    }

    // Unpaced, the instrument keeps four blocks queued, which a pause hands on before its
    // exchange; it drops one block at every resume.
    void openOldUnpaced(const iozelvark::ControlOptions& options)
    {
        iozelvark::ControlOptions unjudged = options;
        unjudged.timing.judgeStreamRate = false;
        openAndAcquire(kOld192, unjudged, QStringLiteral("QMA/0001"),
                       [this] { ASSERT_TRUE(sim().setStreamOptions(0, false, 200)); });
        ASSERT_EQ(control().versionDevice(), 20130916);
    }
};

TEST_F(OldFirmwareTest, FramesDroppedDuringAPauseBecomeZeroSamples)
{
    const Watchdog watchdog;
    openOld();
    ASSERT_TRUE(startSaving());
    ASSERT_TRUE(waitForFrames(40));
    skipFramesAtResume(200);
    control().beep();
    ASSERT_TRUE(waitForFrames(240));
    ASSERT_TRUE(stopSaving());

    const TraceContent trace = read(traceFiles().at(0));
    EXPECT_EQ(placementFault(trace), "");
    EXPECT_EQ(gapsAfterData(trace), (std::vector<std::size_t>{200}));  // 600 samples of 00 80
    EXPECT_EQ(trace.header.samplesPerChannel(), trace.samples.size() / 3);
}

TEST_F(OldFirmwareTest, FramesSentAgainOverwriteTheirOwnPlace)
{
    const Watchdog watchdog;
    openOld();
    ASSERT_TRUE(startSaving());
    ASSERT_TRUE(waitForFrames(80));
    skipFramesAtResume(-40);
    control().beep();
    const std::int64_t before = sizeOf(tracePath());
    ASSERT_TRUE(pumpFor([&] { return sizeOf(tracePath()) >= before + 40 * kFrameBytes; }));
    ASSERT_TRUE(stopSaving());

    const TraceContent trace = read(traceFiles().at(0));
    EXPECT_EQ(placementFault(trace), "");
    EXPECT_TRUE(gapsAfterData(trace).empty());
}

TEST_F(OldFirmwareTest, EachPartOfASeriesFillsOnlyItsOwnSpan)
{
    const Watchdog watchdog;
    constexpr std::int64_t kBlockBytes = 48;
    const std::int64_t limit = kHeaderSize + 20 * kBlockBytes;
    openOld(optionsWithLimit(limit));
    ASSERT_TRUE(startSaving());
    ASSERT_TRUE(pumpFor([this] { return messageCount(17, 3) > 0; }));
    ASSERT_TRUE(stopSaving());

    const std::vector<QString> parts = seriesParts();
    ASSERT_GE(parts.size(), 3u);
    for (std::size_t part = 1; part <= 3; ++part) {
        const TraceContent trace = read(parts[part - 1]);
        EXPECT_EQ(placementFault(trace), "") << part;
        if (part > 1) {
            // Frames the instrument dropped while a pause held it are zeros inside the part, as
            // many as the host took for the pause.
            const std::vector<std::size_t> gaps = gapsAfterData(trace);
            const auto dropped = static_cast<std::int64_t>(std::accumulate(gaps.begin(), gaps.end(), std::size_t{0}));
            EXPECT_LE(trace.size - dropped * kFrameBytes, limit + 2 * kBlockBytes + 200 * kFrameBytes) << part;
        }
    }
}

// Parts of three blocks: the four blocks a new part's pause finds queued go into the part they
// came in, past its limit, and the blocks after the resume go where its counter puts them.
TEST_F(OldFirmwareTest, BlocksKeptAcrossTwoPausesGoWhereTheirResumePutsThem)
{
    const Watchdog watchdog;
    constexpr std::int64_t kBlockBytes = 48;
    openOldUnpaced(optionsWithLimit(kHeaderSize + 2 * kBlockBytes));
    ASSERT_TRUE(startSaving());
    ASSERT_TRUE(pumpFor([this] { return messageCount(17, 5) > 0; }));
    ASSERT_TRUE(stopSaving());

    const std::vector<QString> parts = seriesParts();
    ASSERT_GE(parts.size(), 5u);
    for (std::size_t part = 1; part <= parts.size(); ++part)
        EXPECT_EQ(placementFault(read(parts[part - 1])), "") << part;
}

}  // namespace
