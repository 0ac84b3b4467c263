#include "iozelvark/stream/StreamCadence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using iozelvark::StreamCadence;

// 128 Hz, blocks of 8 frames. The stream began at bus time 1000 ms with frame 100 in the
// making, so block k holds frames 100 + 8k to 107 + 8k and its last frame can be made at the
// earliest once 8k + 7 frames were made after that.
constexpr std::int32_t kCadenceRate = 128;
constexpr std::int64_t kCadenceCounter = 100;
constexpr double kCadenceStartMs = 1000.0;
constexpr std::int64_t kCadenceBlockFrames = 8;
// As the check judges: a quarter of a block while streaming, the command's millisecond (at
// least a frame) at a hold.
constexpr double kCadenceTolerance = 2.0;
constexpr double kCadenceHoldTolerance = 1.0;

// The bus time at which the instrument had made `made` frames after the one in the making.
double cadenceMs(double made)
{
    return kCadenceStartMs + made * 1000.0 / kCadenceRate;
}

std::int64_t cadenceFrame(std::int64_t block)
{
    return kCadenceCounter + block * kCadenceBlockFrames;
}

StreamCadence startedCadence()
{
    StreamCadence cadence;
    cadence.start(kCadenceCounter, kCadenceRate, kCadenceStartMs, kCadenceStartMs);
    return cadence;
}

// Blocks firstBlock onwards, looked at from `madeFrom` to `madeTo` frames made.
StreamCadence::Pace judgeCadence(const StreamCadence& cadence, std::int64_t firstBlock, std::int64_t blocks, double madeFrom,
                                 double madeTo, bool endedEarly)
{
    return cadence.judge(cadenceFrame(firstBlock), blocks, kCadenceBlockFrames, {cadenceMs(madeFrom), cadenceMs(madeTo)},
                         endedEarly ? kCadenceHoldTolerance : kCadenceTolerance, endedEarly);
}

struct CadenceJudgeCase {
    const char* name;
    std::int64_t firstBlock;
    std::int64_t blocks;
    double madeFrom;
    double madeTo;
    bool endedEarly;
    std::int64_t tooMany;
    std::int64_t safe;
    bool blind;
    std::int64_t ended;
};

class StreamCadenceJudgeTest : public ::testing::TestWithParam<CadenceJudgeCase> {};

TEST_P(StreamCadenceJudgeTest, JudgesTheBlocksByWhatTheInstrumentCanHaveMade)
{
    const CadenceJudgeCase& c = GetParam();
    const StreamCadence::Pace pace = judgeCadence(startedCadence(), c.firstBlock, c.blocks, c.madeFrom, c.madeTo, c.endedEarly);
    EXPECT_EQ(pace.tooMany, c.tooMany);
    EXPECT_EQ(pace.safe, c.safe);
    EXPECT_EQ(pace.blind, c.blind);
    EXPECT_EQ(pace.ended, c.ended);
}

INSTANTIATE_TEST_SUITE_P(
    Paces, StreamCadenceJudgeTest,
    ::testing::Values(
        // The newest block waits for its next: only that one would show a stray block standing
        // in for it as one too many.
        CadenceJudgeCase{"SurelyEndedBlockWaitsForItsNext", 0, 1, 8.25, 8.25, false, 0, 0, false, 1},
        CadenceJudgeCase{"BlocksWhoseNextWasDueGoOn", 0, 3, 24.5, 24.5, false, 0, 2, false, 3},
        CadenceJudgeCase{"AWholeBlockTooSoonIsTooMany", 0, 2, 9, 9, false, 1, 0, false, 1},
        CadenceJudgeCase{"TwoWholeBlocksTooSoon", 0, 3, 9, 9, false, 2, 0, false, 1},
        CadenceJudgeCase{"ABlockBeforeAnyFrameWasMade", 0, 1, 0, 0, false, 1, 0, false, 0},
        // A clock of the instrument a little fast: up to the tolerance sooner is none too many,
        // but no look that soon can tell the block from a stray one.
        CadenceJudgeCase{"SoonerWithinTheTolerance", 0, 1, 5.25, 5.25, false, 0, 0, true, 0},
        CadenceJudgeCase{"SoonerPastTheTolerance", 0, 1, 4.75, 4.75, false, 1, 0, false, 0},
        // Within the frame in the making at the start the block may not be ended yet.
        CadenceJudgeCase{"LookWithinTheLastFrameIsBlind", 0, 1, 7.5, 7.5, false, 0, 0, true, 0},
        // Fault: ended judged by the end of the look.
        CadenceJudgeCase{"LookBegunBeforeTheEndIsBlind", 0, 1, 7.5, 9, false, 0, 0, true, 0},
        // The tolerance would let in a stray block standing in for the next one, unseen.
        CadenceJudgeCase{"NextBlockWithinTheToleranceIsBlind", 0, 1, 14, 14, false, 0, 0, true, 1},
        // Fault: too many judged by the start of the look, when the second block came during it.
        CadenceJudgeCase{"BlockThatCameDuringTheLookIsNotTooMany", 0, 2, 9, 14.5, false, 0, 1, true, 1},
        // Fault: blocks judged from the stream's first frame rather than from their own.
        CadenceJudgeCase{"LaterBlockFromItsOwnStart", 5, 1, 48.25, 48.25, false, 0, 0, false, 1},
        CadenceJudgeCase{"LaterBlockTooSoon", 5, 2, 49, 49, false, 1, 0, false, 1},
        // At a hold the instrument ends its block in progress early: it may come at once, and
        // every block can go on.
        CadenceJudgeCase{"BlockEndedEarlyAtAHoldGoesOn", 0, 1, 3, 3, true, 0, 1, false, 1},
        CadenceJudgeCase{"TwoBlocksAtAHoldOneTooMany", 0, 2, 3, 3, true, 1, 0, false, 1},
        CadenceJudgeCase{"BlocksWaitingAtAHoldAllGoOn", 0, 3, 17, 17, true, 0, 3, false, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StreamCadenceWithoutPace, EveryBlockGoesOnUnjudged)
{
    StreamCadence withoutRate;
    withoutRate.start(kCadenceCounter, 0, kCadenceStartMs, kCadenceStartMs);
    StreamCadence stopped = startedCadence();
    stopped.stop();
    for (const StreamCadence* cadence : {&withoutRate, &stopped}) {
        EXPECT_FALSE(cadence->running());
        const StreamCadence::Pace pace = judgeCadence(*cadence, 0, 3, 0, 0, false);
        EXPECT_EQ(pace.tooMany, 0);
        EXPECT_EQ(pace.safe, 3);
        EXPECT_FALSE(pace.blind);
    }
}

// One look of a run: what it judges, the pace it should give, and how many blocks went on
// (-1: those the pace called safe). A look with blocks too many drops them, as the check does.
struct CadenceLook {
    std::int64_t firstBlock;
    std::int64_t blocks;
    double made;
    bool endedEarly;
    std::int64_t tooMany;
    std::int64_t safe;
    std::int64_t handed = -1;
};

struct CadenceRunCase {
    const char* name;
    std::vector<CadenceLook> looks;
};

class StreamCadenceRunTest : public ::testing::TestWithParam<CadenceRunCase> {};

TEST_P(StreamCadenceRunTest, LearnsOnlyFromBlocksThatWentOn)
{
    StreamCadence cadence = startedCadence();
    int index = 0;
    for (const CadenceLook& look : GetParam().looks) {
        const StreamCadence::Pace pace = judgeCadence(cadence, look.firstBlock, look.blocks, look.made, look.made, look.endedEarly);
        EXPECT_EQ(pace.tooMany, look.tooMany) << "look " << index;
        EXPECT_EQ(pace.safe, look.safe) << "look " << index;
        if (pace.tooMany > 0)
            cadence.forgetJudged();
        else
            cadence.accept(pace, look.handed < 0 ? pace.safe : look.handed);
        ++index;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, StreamCadenceRunTest,
    ::testing::Values(
        // Looks come 1.25 frames after a block's soonest: by 25.5 frames made block 2 would
        // have been looked at, so block 1's next was due. Fault: accept learns nothing.
        CadenceRunCase{"ALearntLatenessLetsTheNewestGoOnOnceItsNextIsOverdue",
                       {{0, 2, 16.25, false, 0, 1}, {1, 1, 25.5, false, 0, 1}}},
        // Looks come 3 frames late. A stray block standing in for block 1 is looked at only a
        // frame late, then block 1 shows it as one too many: the pace keeps its 3 frames, so
        // that the last looks hand on no block whose next was not yet due. Faults: the newest
        // block's lateness learnt before it went on (the stray's), or kept past the look that
        // dropped it for when later blocks go on.
        CadenceRunCase{"AStrayBlockThatCameNearlyOnTimeNeverMovesThePace",
                       {{0, 1, 10, false, 0, 0},
                        {0, 2, 16, false, 0, 0},
                        {0, 3, 17, false, 1, 0},
                        {2, 1, 32.5, false, 0, 0},
                        {2, 2, 40.5, false, 0, 1},
                        {3, 1, 40.75, false, 0, 0}}},
        // A blind look teaches nothing: taken as how late looks come, a stray block it could not
        // see would hand on blocks whose next was not yet due.
        CadenceRunCase{"ABlindLookTeachesNothing", {{0, 1, 7.5, false, 0, 0}, {0, 1, 16.5, false, 0, 0}}},
        // The instrument ended block 0 early, at frame 107, by 3 frames made: at the next hold
        // it is that far ahead of the bus. Fault: where it ended its block forgotten.
        CadenceRunCase{"ASecondHoldSoonAfterTheFirstKeepsItsBlock",
                       {{0, 1, 3, true, 0, 1}, {1, 1, 4, true, 0, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StreamCadenceRestart, ForgetsWhatThePaceLearnt)
{
    StreamCadence cadence = startedCadence();
    cadence.accept(judgeCadence(cadence, 0, 2, 16.25, 16.25, false), 1);
    ASSERT_EQ(judgeCadence(cadence, 1, 1, 25.5, 25.5, false).safe, 1);
    cadence.start(kCadenceCounter, kCadenceRate, kCadenceStartMs, kCadenceStartMs);
    EXPECT_EQ(judgeCadence(cadence, 1, 1, 25.5, 25.5, false).safe, 0);
}

struct CadenceEarlyCase {
    const char* name;
    std::int64_t endBlock;
    double made;
    double framesEarly;
};

class StreamCadenceEarlyTest : public ::testing::TestWithParam<CadenceEarlyCase> {};

TEST_P(StreamCadenceEarlyTest, CountsFramesTooSoonWithTheDriftAllowed)
{
    const CadenceEarlyCase& c = GetParam();
    EXPECT_NEAR(startedCadence().framesEarly(cadenceFrame(c.endBlock), cadenceMs(c.made)), c.framesEarly, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Early, StreamCadenceEarlyTest,
    ::testing::Values(
        // Fault: the frame in the making at the start counted as still to be made.
        CadenceEarlyCase{"AtTheStart", 1, 0, 7},
        CadenceEarlyCase{"AFrameShort", 1, 6, 7 - 6 * 1.001},
        CadenceEarlyCase{"MadeByNow", 1, 7, 7 - 7 * 1.001},
        // A bus time before the stream began counts no frame made.
        CadenceEarlyCase{"BeforeTheStart", 1, -12.8, 7},
        // A minute on, a clock a thousandth fast has made 7.68 frames more than the bus's pace.
        CadenceEarlyCase{"DriftAllowedAfterAMinute", 961, 7680, 7687 - 7680 * 1.001},
        CadenceEarlyCase{"ABlockPastTheDrift", 962, 7680, 7695 - 7680 * 1.001}),
    [](const auto& info) { return std::string(info.param.name); });

struct CadenceEndedCase {
    const char* name;
    std::int64_t endFrame;
    double endedByMs;
};

class StreamCadenceEndedTest : public ::testing::TestWithParam<CadenceEndedCase> {};

// A block is surely ended a whole frame after it can have been made at the soonest, whatever
// part of the frame in the making the instrument had made at the start, and a thousandth later
// still, for a clock of the instrument that slow.
TEST_P(StreamCadenceEndedTest, SurelyEndedAFrameAfterTheSoonest)
{
    const CadenceEndedCase& c = GetParam();
    const StreamCadence cadence = startedCadence();
    EXPECT_NEAR(cadence.endedBy(c.endFrame), c.endedByMs, 1e-3);
    EXPECT_LE(cadence.framesEarly(c.endFrame, cadence.endedBy(c.endFrame)), -1.0);
}

INSTANTIATE_TEST_SUITE_P(Ended, StreamCadenceEndedTest,
                         ::testing::Values(CadenceEndedCase{"FrameInTheMaking", kCadenceCounter + 1, 1007.8203},
                                           CadenceEndedCase{"FirstBlock", kCadenceCounter + 8, 1062.5626},
                                           CadenceEndedCase{"AMinuteOn", kCadenceCounter + 7680, 61060.060}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
