/*
 * Runs an empty queue through short scripts of pushes, certifications and drops, then compares
 * what it hands on and what it still holds with a table. Each QueueCase carries its steps as a
 * function and the expected outcome as plain values. The one parameterized test resets the queue
 * to the frame size, runs the steps and drains it before looking at the counts. A separate test
 * follows the storage of one block by its address through take, recycle and the next push.
 */
#include "iozelvark/stream/BlockQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using iozelvark::BlockQueue;
using State = BlockQueue::State;

// Blocks of 4 frames of 2 bytes, each filled with its own number.
constexpr std::size_t kFrameBytes = 2;
constexpr std::int64_t kBlockFrames = 4;

std::vector<std::uint8_t> block(std::uint8_t number)
{
    return std::vector<std::uint8_t>(kFrameBytes * kBlockFrames, number);
}

// What goes on, oldest first: a block by its number, or lost and passed frames.
struct Out {
    State state;
    std::int64_t frames;
    int number;
    bool operator==(const Out&) const = default;
};

// Lets GoogleTest print a wrong entry as state:frames:number; without it a mismatch would show
// only raw bytes.
std::ostream& operator<<(std::ostream& out, const Out& o)
{
    return out << static_cast<int>(o.state) << ":" << o.frames << ":" << o.number;
}

// Takes entries until none is ready. An entry in doubt, and whatever stands behind it, stays in
// the queue and appears in the counts checked afterwards.
std::vector<Out> drain(BlockQueue& queue)
{
    std::vector<Out> out;
    while (queue.ready()) {
        BlockQueue::Entry entry = queue.take();
        // front() must not be called on an empty vector, so an entry without bytes gets -1, which
        // no block number can be.
        out.push_back({entry.state, entry.frames, entry.bytes.empty() ? -1 : entry.bytes.front()});
        queue.recycle(std::move(entry.bytes));
    }
    return out;
}

struct QueueCase {
    const char* name;
    std::function<void(BlockQueue&)> steps;
    std::vector<Out> out;
    std::size_t doubtLeft;
    // Counts certified frames too when a doubtful block holds them back, so it can exceed the
    // frames in doubt.
    std::int64_t framesLeft;
};

class BlockQueueTest : public ::testing::TestWithParam<QueueCase> {};

TEST_P(BlockQueueTest, HandsOnInWireOrderOnlyWhatIsNoLongerInDoubt)
{
    BlockQueue queue;
    queue.reset(kFrameBytes);
    GetParam().steps(queue);
    EXPECT_EQ(drain(queue), GetParam().out);
    EXPECT_EQ(queue.doubtBlocks(), GetParam().doubtLeft);
    EXPECT_EQ(queue.frames(), GetParam().framesLeft);
    EXPECT_EQ(queue.doubtFrames(), static_cast<std::int64_t>(GetParam().doubtLeft) * kBlockFrames);
}

INSTANTIATE_TEST_SUITE_P(
    Queues, BlockQueueTest,
    ::testing::Values(
        QueueCase{"CertifiedGoesOn",
                  [](BlockQueue& q) {
                      q.push(block(1), State::Certified);
                      q.push(block(2), State::Certified);
                  },
                  {{State::Certified, 4, 1}, {State::Certified, 4, 2}}, 0, 0},
        QueueCase{"DoubtHoldsBackWhatFollows",
                  [](BlockQueue& q) {
                      q.push(block(1), State::Certified);
                      q.push(block(2), State::Doubt);
                      // Block 3 is certified but waits behind block 2: 4 + 4 = 8 frames stay, of
                      // which 4 are in doubt.
                      q.push(block(3), State::Certified);
                  },
                  {{State::Certified, 4, 1}}, 1, 8},
        QueueCase{"CertifiesOldestFirst",
                  [](BlockQueue& q) {
                      q.push(block(1), State::Doubt);
                      q.push(block(2), State::Doubt);
                      q.push(block(3), State::Doubt);
                      q.certify(2);
                  },
                  {{State::Certified, 4, 1}, {State::Certified, 4, 2}}, 1, 4},
        QueueCase{"DropsNewestAsTheInstrumentsShareOfLostFrames",
                  [](BlockQueue& q) {
                      q.push(block(1), State::Doubt);
                      q.push(block(2), State::Doubt);
                      q.push(block(3), State::Doubt);
                      // The return value counts the frames dropped, 2 blocks of 4. The second
                      // argument is what the lost entries add up to: the older dropped block's
                      // place takes all 4, the newer one's 0.
                      EXPECT_EQ(q.dropNewest(2, 4), 8);
                      q.certifyAll();
                  },
                  {{State::Certified, 4, 1}, {State::Lost, 4, -1}, {State::Lost, 0, -1}}, 0, 0},
        QueueCase{"DropKeepsLostFramesWhereTheBlocksWere",
                  [](BlockQueue& q) {
                      q.push(block(1), State::Doubt);
                      q.push(block(2), State::Doubt);
                      q.dropNewest(1, 4);
                      // Pushed after the drop, so it must come out behind the 4 lost frames that
                      // now stand in block 2's place.
                      q.push(block(3), State::Doubt);
                      q.certifyAll();
                  },
                  {{State::Certified, 4, 1}, {State::Lost, 4, -1}, {State::Certified, 4, 3}}, 0, 0},
        QueueCase{"DropOfEveryDoubtSparesCertifiedAndLost",
                  [](BlockQueue& q) {
                      q.push(block(1), State::Certified);
                      q.push(block(2), State::Doubt);
                      q.pushLost(6);
                      q.push(block(3), State::Doubt);
                      // The 2 lost frames go to block 2's place and 0 to block 3's. The loss of 6
                      // pushed between them keeps its place and its size.
                      EXPECT_EQ(q.dropDoubt(2), 8);
                  },
                  {{State::Certified, 4, 1}, {State::Lost, 2, -1}, {State::Lost, 6, -1}, {State::Lost, 0, -1}}, 0, 0},
        QueueCase{"CountOverrulesTheLook",
                  [](BlockQueue& q) {
                      q.push(block(1), State::Certified);
                      q.push(block(2), State::Doubt);
                      // Puts the certified block 1 back in doubt, so the drop that follows takes
                      // both blocks and returns 8 instead of 4.
                      q.doubtAll();
                      EXPECT_EQ(q.dropDoubt(4), 8);
                  },
                  {{State::Lost, 4, -1}, {State::Lost, 0, -1}}, 0, 0},
        QueueCase{"MoreInstrumentFramesThanDroppedAreCut",
                  [](BlockQueue& q) {
                      q.push(block(1), State::Doubt);
                      // One block of 4 frames can stand for no more than 4 lost ones; the other 96
                      // are not carried anywhere.
                      q.dropDoubt(100);
                  },
                  {{State::Lost, 4, -1}}, 0, 0},
        QueueCase{"PassedFramesMayGoBack",
                  [](BlockQueue& q) {
                      q.pushLost(-3, State::Passed);
                      // Only the first of these three calls leaves an entry: a negative count is
                      // kept for passed frames but not for lost ones, and a count of zero passed
                      // frames adds nothing.
                      q.pushLost(-3);
                      q.pushLost(0, State::Passed);
                  },
                  {{State::Passed, -3, -1}}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Storage of blocks handed on is used again: a long stream allocates nothing per block.
TEST(BlockQueueStorage, IsUsedAgainForTheNextBlocks)
{
    BlockQueue queue;
    queue.reset(kFrameBytes);
    queue.push(block(1), State::Certified);
    BlockQueue::Entry entry = queue.take();
    // Noted before the move, after which the entry can no longer be relied on to hold its bytes.
    const std::uint8_t* storage = entry.bytes.data();
    queue.recycle(std::move(entry.bytes));
    queue.push(block(2), State::Certified);
    EXPECT_EQ(queue.take().bytes.data(), storage);
}

}  // namespace
