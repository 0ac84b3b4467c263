#include "iozelvark/stream/LineQueue.h"
#include "tests/engine/protocol/LinkFixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

namespace iozelvark::protocol::testing {
namespace {

constexpr std::size_t kBlockBytes = 48;
// A look this far ahead at the bus's own pace: within the link's read time-out, so that the read
// waits for it, and more than a busy host takes between two calls.
constexpr double kFarLookMs = 2000;

// Bytes first, first + 1, ...: every byte of a run tells where it stood on the line.
std::vector<std::uint8_t> counting(std::size_t count, std::uint8_t first = 0)
{
    std::vector<std::uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

class LineQueueTest : public LinkFixture {
protected:
    void inject(const std::vector<std::uint8_t>& bytes) const { ASSERT_TRUE(sim().injectRx(kNode, bytes)); }

    // A block read whose wait for its look ended with the next byte, kept ahead of the line.
    void readBlockLeavingAByteAhead(LineQueue& line) const
    {
        ASSERT_TRUE(sim().setTimeScale(1));
        inject(counting(kBlockBytes + 1));
        std::vector<std::uint8_t> block(kBlockBytes);
        const LineQueue::BlockRead read = line.readBlock(block, line.busNow() + kFarLookMs);
        ASSERT_TRUE(read.whole);
        ASSERT_FALSE(read.look.has_value());
        ASSERT_EQ(line.bytes(), 1u);
    }
};

TEST_F(LineQueueTest, ALookInTheReadWaitsForItsTimeAndFindsNothingAfterTheBlock)
{
    // At the bus's own pace, so that the look's time cannot pass before the read begins.
    ASSERT_TRUE(sim().setTimeScale(1));
    LineQueue line(*link_);
    inject(counting(kBlockBytes));
    std::vector<std::uint8_t> block(kBlockBytes);
    const double lookAt = line.busNow() + 100;

    const LineQueue::BlockRead read = line.readBlock(block, lookAt);

    ASSERT_TRUE(read.whole);
    EXPECT_EQ(block, counting(kBlockBytes));
    ASSERT_TRUE(read.look.has_value());
    EXPECT_TRUE(read.look->quiet);
    EXPECT_EQ(read.look->bytes, 0u);
    EXPECT_GE(read.look->seen.fromMs, lookAt);
    EXPECT_GE(read.look->seen.toMs, read.look->seen.fromMs);
}

TEST_F(LineQueueTest, AByteAfterTheBlockEndsTheWaitWithoutALookAndIsReadFirstNext)
{
    ASSERT_TRUE(sim().setTimeScale(1));
    LineQueue line(*link_);
    inject(counting(kBlockBytes + 5));
    std::vector<std::uint8_t> block(kBlockBytes);
    const double lookAt = line.busNow() + kFarLookMs;

    const LineQueue::BlockRead read = line.readBlock(block, lookAt);

    ASSERT_TRUE(read.whole);
    EXPECT_EQ(block, counting(kBlockBytes));
    EXPECT_FALSE(read.look.has_value());
    EXPECT_LT(line.busNow(), lookAt);
    EXPECT_EQ(line.bytes(), 5u);
    std::vector<std::uint8_t> rest(5);
    const Transfer restRead = line.read(rest);
    EXPECT_EQ(restRead.bytes, 5u);
    EXPECT_EQ(rest, counting(5, kBlockBytes));
    EXPECT_EQ(line.bytes(), 0u);
}

TEST_F(LineQueueTest, ABlockStillComingAtTheLooksTimeIsReadWholeWithoutALook)
{
    ASSERT_TRUE(sim().setTimeScale(1));
    ASSERT_TRUE(sim().setLinkRate(kNode, 1000));
    LineQueue line(*link_);
    // The look's time comes before the InfoBlock's 48 bytes can, which take 48 ms of the bus
    // after the command, however late the read begins.
    const double lookAt = line.busNow() + 5;
    const double sentAt = line.busNow();
    ASSERT_FALSE(link_->sendCommand(1, 0).failed());
    std::vector<std::uint8_t> block(kBlockBytes);

    const LineQueue::BlockRead read = line.readBlock(block, lookAt);

    EXPECT_TRUE(read.whole);
    EXPECT_FALSE(read.look.has_value());
    EXPECT_GE(line.busNow(), sentAt + 48);
    EXPECT_EQ(line.bytes(), 0u);
}

TEST_F(LineQueueTest, ADrainEmptiesTheByteReadAhead)
{
    LineQueue line(*link_);
    readBlockLeavingAByteAhead(line);

    line.drain();

    EXPECT_EQ(line.bytes(), 0u);
}

// A line gone shows nothing to judge: a byte read ahead of it would look like a rest of bytes no
// instrument sent, and cost the last block read.
TEST_F(LineQueueTest, ALineGoneShowsNoByteReadAhead)
{
    LineQueue line(*link_);
    readBlockLeavingAByteAhead(line);

    ASSERT_TRUE(sim().unplug(kNode));

    EXPECT_EQ(line.bytes(), 0u);
}

}  // namespace
}  // namespace iozelvark::protocol::testing
