#include "tests/engine/recording/RecordingFixture.h"
#include "tests/support/BusyCore.h"

#include <cstdint>

namespace {

using zvtest::pumpFor;
using zvtest::TraceContent;

constexpr std::int64_t kPatternFrames = 2048;
// Twenty seconds of the stream: 320 blocks, twenty times as many as may wait for the line's
// quiet. A host so busy that the reader keeps up with none of it is let go after ten times that.
constexpr std::int64_t kFrames = 2560;
constexpr std::int64_t kMostFrames = 10 * kFrames;
constexpr int kSpinners = 3;

class BusyHostTest : public zvtest::RecordingFixture {};

// The reader shares one core with busy threads and comes back to the line a time slice late,
// again and again, while the blocks come a hundred times faster than in life. It still finds
// the line's quiet moments: nothing is reported out of step and every frame is in the file at
// its time.
TEST_F(BusyHostTest, AReaderSharingItsCoreKeepsEveryFrame)
{
    openAndAcquire();
    ASSERT_TRUE(startSaving());
    ASSERT_TRUE(waitForFrames(16));
    {
        const zvtest::BusyCore busy(kSpinners);
        ASSERT_TRUE(busy.held());
        const std::int64_t held = sizeOf(tracePath());
        const std::int64_t made = sim().streamCounters(0).framesMade;
        ASSERT_TRUE(pumpFor([&] {
            return sizeOf(tracePath()) >= held + kFrames * kFrameBytes || sim().streamCounters(0).framesMade >= made + kMostFrames;
        }));
    }
    ASSERT_TRUE(waitForFrames(16));
    ASSERT_TRUE(stopSaving());

    EXPECT_FALSE(hasLogLine(QStringLiteral("Stream out of step"))) << logLines(QString());
    const TraceContent trace = read(traceFiles().front());
    const std::int64_t first = trace.header.lostSamples();
    const std::size_t frames = trace.samples.size() / kChannels;
    ASSERT_GE(static_cast<std::int64_t>(frames), kFrames);
    for (std::size_t i = 0; i < frames; ++i)
        ASSERT_EQ(zvtest::generatorFrame(trace.samples, i, kChannels), (first + static_cast<std::int64_t>(i)) % kPatternFrames) << "frame " << i;
}

}  // namespace
