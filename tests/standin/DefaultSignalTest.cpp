// What the simulated instruments sample unless told otherwise: slow waves that a device
// window's default scale (1 um/s a division) shows as traces, different on each instrument and
// the same at every run; the ramp tests check values against is one configuration line away.
// Partitions 1 and up of the memory hold the instrument's own signal, so they show it here.

#include "shared/ByteOrder.h"
#include "tests/support/SimFixture.h"
#include "tests/support/SimMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kChannels = 3;
constexpr std::uint32_t kDataSector = 32 + 64;
constexpr std::uint32_t kSectors = 30;
constexpr int kZero = 32768;
// 1 um/s in counts on the velocity channels of model 192, the finer of the two listed models.
constexpr int kOneMicrometrePerSecond = 22;

// Samples of one channel, in frame order.
using Trace = std::vector<int>;

class DefaultSignalTest : public zvtest::SimFixture {
protected:
    // The first frames of partition 1 of the node, channel by channel.
    std::vector<Trace> recorded(int node) const
    {
        const std::vector<std::uint8_t> bytes = memory_.rangeSectors(node, 1, kDataSector, kSectors);
        std::vector<Trace> traces(kChannels);
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            traces[(i / 2) % kChannels].push_back(shared::readU16Le(bytes.data() + i));
        return traces;
    }

    zvtest::SimMemory memory_;
};

TEST_F(DefaultSignalTest, StaysWithinOneMicrometrePerSecondAndMovesSmoothly)
{
    ASSERT_EQ(sim().configure(""), 0);
    for (const int node : {0, 1}) {
        for (const Trace& trace : recorded(node)) {
            ASSERT_EQ(trace.size(), kSectors * 256 / kChannels);
            const auto [low, high] = std::minmax_element(trace.begin(), trace.end());
            EXPECT_GE(*low, kZero - kOneMicrometrePerSecond) << "node " << node;
            EXPECT_LE(*high, kZero + kOneMicrometrePerSecond) << "node " << node;
            EXPECT_GE(*high - *low, kOneMicrometrePerSecond / 2) << "a wave, not a flat line, on node " << node;
            int largestStep = 0;
            for (std::size_t i = 1; i < trace.size(); ++i)
                largestStep = std::max(largestStep, std::abs(trace[i] - trace[i - 1]));
            EXPECT_LT(largestStep, kOneMicrometrePerSecond / 2) << "no ramp's leaps on node " << node;
        }
    }
}

TEST_F(DefaultSignalTest, DiffersBetweenInstrumentsAndChannelsAndRepeatsAtEveryRun)
{
    ASSERT_EQ(sim().configure(""), 0);
    const std::vector<Trace> first = recorded(0);
    const std::vector<Trace> second = recorded(1);
    EXPECT_NE(first[0], first[1]);
    EXPECT_NE(first[0], second[0]);
    ASSERT_EQ(sim().configure(""), 0);
    EXPECT_EQ(recorded(0), first);
    EXPECT_EQ(recorded(1), second);
}

TEST_F(DefaultSignalTest, TheRampKeyGivesEveryInstrumentTheRamp)
{
    ASSERT_EQ(sim().configure("signal = ramp\n"), 0);
    for (const int node : {0, 1}) {
        const std::vector<Trace> traces = recorded(node);
        for (int channel = 0; channel < kChannels; ++channel) {
            const Trace& trace = traces[static_cast<std::size_t>(channel)];
            for (std::size_t frame = 0; frame < trace.size(); ++frame)
                ASSERT_EQ(trace[frame], zvtest::streamSample(frame, channel)) << "node " << node << " frame " << frame;
        }
    }
}

TEST_F(DefaultSignalTest, AnUnknownSignalIsReportedAndLeavesTheWaves)
{
    EXPECT_EQ(sim().configure("nodes = 1\nsignal = square\n"), 2);
    const Trace channel = recorded(0).front();
    EXPECT_NE(channel[1], zvtest::streamSample(1, 0));
    EXPECT_LE(*std::max_element(channel.begin(), channel.end()), kZero + kOneMicrometrePerSecond);
}

}  // namespace
