#include "iozelvark/stream/StreamAlignment.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

using iozelvark::StreamAlignment;
using Verdict = StreamAlignment::Verdict;

constexpr std::size_t kBlock = 48;

// What the queue held when the stream was last in step, the blocks read since (each known in
// step or in doubt), and the judgement at the next quiet moment.
struct AlignmentCase {
    const char* name;
    std::size_t queuedAtStart;
    bool queuedInStep;
    std::vector<bool> readsInStep;
    std::size_t queuedQuiet;
    Verdict verdict;
    StreamAlignment::Split split;
};

class StreamAlignmentTest : public ::testing::TestWithParam<AlignmentCase> {};

TEST_P(StreamAlignmentTest, JudgesWhatCameSinceTheStreamWasLastInStep)
{
    const AlignmentCase& c = GetParam();
    StreamAlignment alignment;
    // Bytes queued out of step count for nothing: what is judged is what the queue holds later.
    alignment.reset(kBlock, c.queuedInStep ? c.queuedAtStart : 0);
    for (std::size_t i = 0; i < c.readsInStep.size(); ++i)
        EXPECT_EQ(alignment.takeBlock(), c.readsInStep[i]) << "read " << i;
    ASSERT_EQ(alignment.judgeQuiet(c.queuedQuiet), c.verdict);
    if (c.verdict == Verdict::InStep) {
        // The whole blocks queued then need no judgement of their own.
        for (std::size_t i = 0; i < c.queuedQuiet / kBlock; ++i)
            EXPECT_TRUE(alignment.takeBlock()) << "queued block " << i;
        EXPECT_FALSE(alignment.takeBlock());
        return;
    }
    const StreamAlignment::Split split = alignment.split();
    EXPECT_EQ(split.confirmed, c.split.confirmed);
    EXPECT_EQ(split.dropped, c.split.dropped);
    EXPECT_EQ(split.lostBlocks, c.split.lostBlocks);
    EXPECT_EQ(split.stray, c.split.stray);
    // In step again after the bytes dropped.
    EXPECT_FALSE(alignment.takeBlock());
    EXPECT_EQ(alignment.judgeQuiet(0), Verdict::InStep);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StreamAlignmentTest,
    ::testing::Values(
        AlignmentCase{"ABlockReadThenQuiet", 0, true, {false}, 0, Verdict::InStep, {}},
        // A reader behind: the blocks queued at a quiet moment are in step with the one read.
        AlignmentCase{"ABacklogAtAQuietMoment", 0, true, {false}, 3 * kBlock, Verdict::InStep, {}},
        AlignmentCase{"ABacklogKnownInStep", 3 * kBlock, true, {true, true, true, false}, 0, Verdict::InStep, {}},
        // One stray byte before the block read: its last byte is the rest.
        AlignmentCase{"AStrayByteBeforeABlock", 0, true, {false}, 1, Verdict::OutOfStep, {0, 1, 1, 1}},
        // Where among the blocks in doubt the stray bytes lie is not known: they all go.
        AlignmentCase{"StrayBytesAmongBlocksInDoubt", 0, true, {false, false}, kBlock + 5, Verdict::OutOfStep, {0, kBlock + 5, 3, 5}},
        // Stray bytes behind blocks found in step before them: those go on.
        AlignmentCase{"StrayBytesBehindABacklogInStep", 4 * kBlock, true, {true}, 3 * kBlock + 5, Verdict::OutOfStep,
                      {3 * kBlock, 5, 0, 5}},
        AlignmentCase{"StrayBytesBehindABacklogAndABlock", 2 * kBlock, true, {}, 3 * kBlock + 7, Verdict::OutOfStep,
                      {2 * kBlock, kBlock + 7, 1, 7}},
        // Blocks queued after a fault are judged like any block read.
        AlignmentCase{"BlocksQueuedAfterAFault", 2 * kBlock, false, {false}, kBlock + 5, Verdict::OutOfStep, {0, kBlock + 5, 2, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
