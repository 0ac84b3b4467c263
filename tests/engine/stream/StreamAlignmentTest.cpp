#include "iozelvark/stream/StreamAlignment.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

using iozelvark::StreamAlignment;
using Verdict = StreamAlignment::Verdict;

constexpr std::size_t kBlock = 48;

// What the queue held after each block read, and the verdict expected after each; a suspect
// rest is looked at again with what the queue holds once the line has settled.
struct AlignmentCase {
    const char* name;
    std::size_t queuedAtStart;
    std::vector<std::size_t> queuedAfterReads;
    std::vector<Verdict> verdicts;
    std::size_t queuedSettled;
    Verdict settledVerdict;
    StreamAlignment::Split split;
    bool queuedInStep = true;
};

class StreamAlignmentTest : public ::testing::TestWithParam<AlignmentCase> {};

TEST_P(StreamAlignmentTest, JudgesEachReadAndSplitsWhatWasRead)
{
    const AlignmentCase& c = GetParam();
    StreamAlignment alignment;
    alignment.reset(kBlock, c.queuedAtStart, c.queuedInStep);
    ASSERT_EQ(c.queuedAfterReads.size(), c.verdicts.size());
    for (std::size_t i = 0; i < c.verdicts.size(); ++i)
        EXPECT_EQ(alignment.judge(c.queuedAfterReads[i]), c.verdicts[i]) << "read " << i;
    if (c.verdicts.back() != Verdict::Suspect)
        return;
    ASSERT_EQ(alignment.recheck(c.queuedSettled), c.settledVerdict);
    if (c.settledVerdict != Verdict::OutOfStep)
        return;
    const StreamAlignment::Split split = alignment.split();
    EXPECT_EQ(split.clean, c.split.clean);
    EXPECT_EQ(split.faultEnd, c.split.faultEnd);
    EXPECT_EQ(split.toRead, c.split.toRead);
    EXPECT_EQ(split.stray, c.split.stray);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StreamAlignmentTest,
    ::testing::Values(
        AlignmentCase{"WholeBlocks", 0, {0, kBlock, 0, 2 * kBlock}, {Verdict::InStep, Verdict::InStep, Verdict::InStep, Verdict::InStep}, 0,
                      Verdict::InStep, {}},
        // A block still on its way leaves a rest that changes as its bytes come, then goes.
        AlignmentCase{"ABlockOnItsWay", 0, {20, 30, kBlock}, {Verdict::Doubtful, Verdict::Doubtful, Verdict::InStep}, 0, Verdict::InStep, {}},
        // Nothing arrives while a backlog is read: the rest stays without confirming anything.
        AlignmentCase{"ABacklogReadAtOnce", 4 * kBlock, {3 * kBlock + 20, 2 * kBlock + 20, kBlock + 20, 20},
                      {Verdict::Doubtful, Verdict::Doubtful, Verdict::Doubtful, Verdict::Doubtful}, 0, Verdict::InStep, {}},
        // Blocks sent back to back, read at their pace: after every read the same 15 bytes of the
        // next block have come. Once the line settles they make whole blocks.
        AlignmentCase{"AReaderKeepingPaceWithABurst", 0, {15, 15, 15}, {Verdict::Doubtful, Verdict::Doubtful, Verdict::Suspect}, kBlock,
                      Verdict::InStep, {}},
        // ... or the burst goes on: another rest is no fault yet.
        AlignmentCase{"ABurstStillComing", 0, {27, 27 + kBlock, 27 + 2 * kBlock},
                      {Verdict::Doubtful, Verdict::Doubtful, Verdict::Suspect}, 2 * kBlock + 39, Verdict::Doubtful, {}},
        // Five stray bytes ahead of the next block: the first block read holds them, and whole
        // blocks that arrive keep the rest, which is still there once the line has settled.
        AlignmentCase{"StrayBytesAheadOfTheNextBlock", 0, {5, 5, 5}, {Verdict::Doubtful, Verdict::Doubtful, Verdict::Suspect}, 5,
                      Verdict::OutOfStep, {0, kBlock + 5, 5, 5}},
        // Stray bytes behind four waiting blocks: those are clean, only the stray bytes go.
        AlignmentCase{"StrayBytesBehindABacklog", 5 * kBlock, {4 * kBlock + 5, 3 * kBlock + 5, 3 * kBlock + 5, 3 * kBlock + 5},
                      {Verdict::Doubtful, Verdict::Doubtful, Verdict::Doubtful, Verdict::Suspect}, 4 * kBlock + 5, Verdict::OutOfStep,
                      {5 * kBlock, 5 * kBlock + 5, kBlock + 5, 5}},
        // The same, with the waiting blocks not known to be in step (they followed a fault): they
        // are lost with the stray bytes rather than handed on.
        AlignmentCase{"StrayBytesBehindBlocksInDoubt", 5 * kBlock, {4 * kBlock + 5, 3 * kBlock + 5, 3 * kBlock + 5, 3 * kBlock + 5},
                      {Verdict::Doubtful, Verdict::Doubtful, Verdict::Doubtful, Verdict::Suspect}, 3 * kBlock + 5, Verdict::OutOfStep,
                      {0, 5 * kBlock + 5, kBlock + 5, 5}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StreamAlignmentQuiet, ARestWhereTheInstrumentWentQuietIsOutOfStepAtOnce)
{
    StreamAlignment alignment;
    alignment.reset(kBlock, 0);
    EXPECT_EQ(alignment.judgeQuiet(2 * kBlock), Verdict::InStep);
    ASSERT_EQ(alignment.judgeQuiet(2 * kBlock + 6), Verdict::OutOfStep);
    const StreamAlignment::Split split = alignment.split();
    EXPECT_EQ(split.clean, 2 * kBlock);
    EXPECT_EQ(split.faultEnd, 2 * kBlock + 6);
    EXPECT_EQ(split.toRead, 2 * kBlock + 6);
    EXPECT_EQ(split.stray, 6u);
}

}  // namespace
