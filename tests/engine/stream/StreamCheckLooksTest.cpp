#include "iozelvark/stream/StreamCheck.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace {

using iozelvark::BlockGeometry;
using iozelvark::StreamCheck;

// 3 channels at 128 Hz: blocks of 8 frames, 48 bytes, one every 62.5 ms of the bus. The stream
// began at bus time 0 with frame 0 in the making.
constexpr std::int32_t kRate = 128;
constexpr std::size_t kBlockBytes = 48;

// The blocks of 3 channels at kRate.
BlockGeometry threeChannels()
{
    BlockGeometry geometry;
    EXPECT_EQ(BlockGeometry::compute(BlockGeometry::kSlotsPerSecond, kRate, 3, geometry), 0);
    return geometry;
}

// A check of those blocks whose pace began at bus time 0 with frame 0 in the making, the start
// taken by takenByMs.
StreamCheck pacedCheck(double takenByMs)
{
    StreamCheck check;
    check.reset(threeChannels(), kRate);
    check.startPace(0, 0, takenByMs);
    return check;
}

// Blocks read since the stream began, the bytes queued at the look, and the look's bus time.
struct LookCase {
    const char* name;
    int blocksRead;
    std::size_t queuedBytes;
    double atMs;
    bool endedEarly;
    bool inStep;
    bool certifies;
    std::size_t held;
    std::int64_t foreignBlocks;
    std::size_t strayBytes;
    std::size_t lostBlocks;
};

class StreamCheckTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(StreamCheckTest, GivesOneVerdictFromPlaceAndPace)
{
    const LookCase& c = GetParam();
    const BlockGeometry geometry = threeChannels();
    StreamCheck check = pacedCheck(0);
    for (int block = 0; block < c.blocksRead; ++block)
        EXPECT_FALSE(check.takeBlock()) << "a block read before any look is in doubt of its place";
    const StreamCheck::Verdict verdict = check.look(std::int64_t{c.blocksRead} * geometry.samplesPerSlot, c.queuedBytes, {c.atMs, c.atMs}, c.endedEarly);
    EXPECT_EQ(verdict.inStep, c.inStep);
    EXPECT_EQ(verdict.certifies, c.certifies);
    if (c.inStep) {
        EXPECT_EQ(check.held(), c.held);
        return;
    }
    EXPECT_EQ(verdict.held, static_cast<std::size_t>(c.blocksRead));
    EXPECT_EQ(verdict.foreignBlocks, c.foreignBlocks);
    EXPECT_EQ(verdict.split.stray, c.strayBytes);
    EXPECT_EQ(verdict.split.lostBlocks, c.lostBlocks);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, StreamCheckTest,
    ::testing::Values(
        // Blocks the instrument surely ended before the look go on at once.
        LookCase{"SurelyEndedGoesOn", 1, 0, 70, false, true, true, 0, 0, 0, 0},
        LookCase{"TwoSurelyEndedGoOn", 2, 0, 130, false, true, true, 0, 0, 0, 0},
        // A look so close to a block's end that a stray block standing in for it would not
        // show: the block waits, and the look certifies nothing.
        LookCase{"TooCloseToTellCertifiesNothing", 1, 0, 60, false, true, false, 1, 0, 0, 0},
        LookCase{"OneBlockTooMany", 2, 0, 70, false, false, false, 0, 1, kBlockBytes, 1},
        LookCase{"WholeBlocksQueuedTooSoon", 1, 2 * kBlockBytes, 70, false, false, false, 0, 2, 2 * kBlockBytes, 1},
        LookCase{"RestOfBytesQueued", 1, 5, 70, false, false, false, 0, 0, 5, 1},
        LookCase{"RestWithABlockQueued", 1, kBlockBytes + 5, 130, false, false, false, 0, 0, 5, 2},
        // At a hold the instrument ends its block in progress: it may come at once.
        LookCase{"BlockEndedEarlyAtAHold", 1, 0, 30, true, true, true, 0, 0, 0, 0},
        LookCase{"TwoBlocksAtAHoldTooMany", 2, 0, 30, true, false, false, 0, 1, kBlockBytes, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A block read just after it came is looked at once the instrument has surely ended it, which
// the look then certifies; a block that came much sooner than that is looked at at once, unless
// the line was clean.
struct LookFromCase {
    const char* name;
    double readAtMs;
    double lookAtMs;
    bool certifies;
    bool lineClean = false;
};

class StreamCheckLookFromTest : public ::testing::TestWithParam<LookFromCase> {};

TEST_P(StreamCheckLookFromTest, WaitsOutTheFrameInTheMakingOnly)
{
    const LookFromCase& c = GetParam();
    const BlockGeometry geometry = threeChannels();
    StreamCheck check = pacedCheck(0);
    check.takeBlock();
    const double lookAt = check.lookFrom(geometry.samplesPerSlot, c.readAtMs, c.lineClean);
    EXPECT_NEAR(lookAt, c.lookAtMs, 1e-3);
    EXPECT_EQ(check.look(geometry.samplesPerSlot, 0, {lookAt, lookAt}, false).certifies, c.certifies);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, StreamCheckLookFromTest,
    ::testing::Values(LookFromCase{"CameWithinItsFrameInTheMaking", 58, 62.5626, true},
                      LookFromCase{"AlreadySurelyEnded", 70, 70, true},
                      LookFromCase{"CameTooSoonToWaitFor", 40, 40, false},
                      LookFromCase{"CameSoonOnACleanLine", 40, 62.5626, true, true},
                      LookFromCase{"CameTooSoonEvenOnACleanLine", 25, 25, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StreamCheckLookFrom, WithoutAPaceLooksAtOnce)
{
    const BlockGeometry geometry = threeChannels();
    StreamCheck check;
    check.reset(geometry, kRate);
    EXPECT_DOUBLE_EQ(check.lookFrom(8, 3), 3);
}

// The instrument may take the start a while after it was written: until a block of its own shows
// how far ahead it is, a block is taken as surely ended only by when it would be had the start
// been taken last, and a stray block standing in for one not yet made is not certified.
struct StartCase {
    const char* name;
    double takenByMs;
    bool certifies;
};

class StreamCheckStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StreamCheckStartTest, JudgesTheFirstBlocksByTheLatestTheStartCanHaveBeenTaken)
{
    const StartCase& c = GetParam();
    const BlockGeometry geometry = threeChannels();
    StreamCheck check = pacedCheck(c.takenByMs);
    check.takeBlock();
    const StreamCheck::Verdict verdict = check.look(geometry.samplesPerSlot, 0, {75, 75}, false);
    EXPECT_TRUE(verdict.inStep) << "a block that soon is no block too many";
    EXPECT_EQ(verdict.certifies, c.certifies);
}

INSTANTIATE_TEST_SUITE_P(Starts, StreamCheckStartTest,
                         ::testing::Values(StartCase{"TakenAtOnce", 0, true}, StartCase{"TakenLate", 50, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// At a stop the instrument ends its block in progress and sends it at once. A stop taken so close
// to a block's end that the instrument may have begun the next block leaves the look unable to
// tell that block from a stray one; the blocks it surely sent are still its own.
struct StopCase {
    const char* name;
    double atMs;
    std::size_t queuedBlocks;
    bool inStep;
    bool certifies;
};

class StreamCheckStopTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(StreamCheckStopTest, CertifiesTheBlocksTheInstrumentSurelySent)
{
    const StopCase& c = GetParam();
    StreamCheck check = pacedCheck(0);
    const StreamCheck::Verdict verdict = check.look(0, c.queuedBlocks * kBlockBytes, {c.atMs, c.atMs}, true);
    EXPECT_EQ(verdict.inStep, c.inStep);
    EXPECT_EQ(verdict.certifies, c.certifies);
    if (!c.inStep)
        return;
    for (std::size_t block = 0; block < c.queuedBlocks; ++block) {
        EXPECT_TRUE(check.takeBlock()) << "queued block " << block;
        EXPECT_EQ(check.tookCertified(), c.certifies) << "queued block " << block;
    }
    EXPECT_FALSE(check.takeBlock()) << "a block after the stop's is in doubt";
    EXPECT_FALSE(check.tookCertified());
}

INSTANTIATE_TEST_SUITE_P(
    Stops, StreamCheckStopTest,
    ::testing::Values(StopCase{"WithinABlock", 30, 1, true, true},
                      StopCase{"TooCloseToTellTheSurelySentBlock", 60, 1, true, true},
                      StopCase{"TooCloseToTellOneBlockMore", 60, 2, true, false},
                      StopCase{"WithinABlockOneBlockTooMany", 30, 2, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The stop goes out where the look at its boundary can count the instrument's blocks, with room
// for a command taken a frame sooner or later: the instrument's own blocks are certified there,
// and one stray block more is seen.
TEST(StreamCheckCommandFrom, AimsWhereTheStopsBoundaryCanBeCounted)
{
    const BlockGeometry geometry = threeChannels();
    const double frameMs = 1000.0 / kRate;
    const double blockMs = geometry.samplesPerSlot * frameMs;
    for (const double nowMs : {0.0, 20.0, 45.0, 58.0, 61.0, 100.0}) {
        StreamCheck check = pacedCheck(0);
        const std::optional<double> at = check.commandFrom(0, nowMs);
        ASSERT_TRUE(at.has_value()) << nowMs;
        EXPECT_GE(*at, nowMs);
        EXPECT_LE(*at, nowMs + 2 * blockMs);
        EXPECT_TRUE(check.commandCountable(0, *at - frameMs) && check.commandCountable(0, *at + frameMs)) << nowMs;
        const auto sent = static_cast<std::size_t>(*at / blockMs) + 1;
        EXPECT_TRUE(check.look(0, sent * kBlockBytes, {*at, *at}, true).certifies) << nowMs;
        StreamCheck withStray = pacedCheck(0);
        EXPECT_FALSE(withStray.look(0, (sent + 1) * kBlockBytes, {*at, *at}, true).inStep) << nowMs;
    }
}

TEST(StreamCheckCommandFrom, WithoutAPaceGoesAtOnce)
{
    const BlockGeometry geometry = threeChannels();
    StreamCheck check;
    check.reset(geometry, kRate);
    EXPECT_FALSE(check.commandFrom(0, 3).has_value());
}

// Ten minutes of an instrument whose clock runs a little fast or slow against the bus, whose
// frame in the making at the start was nearly made or barely begun: every block of its own is
// certified by the look after it, and a stray block read in a block's place near the end still
// shows as one too many. Each block comes as the instrument ends it and is looked at as the
// reader does.
struct DriftCase {
    const char* name;
    double drift;
    double phase;
};

class StreamCheckDriftTest : public ::testing::TestWithParam<DriftCase> {};

TEST_P(StreamCheckDriftTest, CertifiesEveryBlockOfItsOwnAndStillSeesAStrayOne)
{
    const DriftCase& c = GetParam();
    const BlockGeometry geometry = threeChannels();
    StreamCheck check = pacedCheck(0);
    const double framesPerMs = kRate / 1000.0 * (1 + c.drift);
    const auto cameAt = [&](std::int64_t end) { return (static_cast<double>(end) - c.phase) / framesPerMs; };
    constexpr std::int64_t kBlocks = BlockGeometry::kSlotsPerSecond * 600;
    for (std::int64_t block = 0; block < kBlocks - 1; ++block) {
        const std::int64_t end = (block + 1) * geometry.samplesPerSlot;
        check.takeBlock();
        const double lookAt = check.lookFrom(end, cameAt(end));
        const StreamCheck::Verdict verdict = check.look(end, 0, {lookAt, lookAt, cameAt(end)}, false);
        ASSERT_TRUE(verdict.inStep && verdict.certifies && check.held() == 0) << "block " << block;
    }
    const std::int64_t end = kBlocks * geometry.samplesPerSlot;
    check.takeBlock();
    const double lookAt = check.lookFrom(end, cameAt(end));
    const StreamCheck::Verdict verdict = check.look(end, kBlockBytes, {lookAt, lookAt}, false);
    EXPECT_FALSE(verdict.inStep);
    EXPECT_EQ(verdict.foreignBlocks, 1);
}

INSTANTIATE_TEST_SUITE_P(Clocks, StreamCheckDriftTest,
                         ::testing::Values(DriftCase{"OnTimeFrameNearlyMade", 0, 0.95}, DriftCase{"OnTimeFrameBarelyBegun", 0, 0.05},
                                           DriftCase{"AThousandthFast", 1e-3, 0.95}, DriftCase{"AThousandthSlow", -1e-3, 0.05},
                                           DriftCase{"FiftyMillionthsFast", 5e-5, 0.5}, DriftCase{"FiftyMillionthsSlow", -5e-5, 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a pace (the rate is not judged) the place alone decides, and every look certifies.
TEST(StreamCheckWithoutPace, CertifiesWhatIsInStep)
{
    const BlockGeometry geometry = threeChannels();
    StreamCheck check;
    check.reset(geometry, kRate);
    for (int block = 0; block < 5; ++block)
        check.takeBlock();
    const StreamCheck::Verdict verdict = check.look(40, 2 * kBlockBytes, {1, 1}, false);
    EXPECT_TRUE(verdict.inStep);
    EXPECT_TRUE(verdict.certifies);
    EXPECT_EQ(check.held(), 0u);
    EXPECT_TRUE(check.takeBlock()) << "a block queued at a look in step needs no look of its own";
}

}  // namespace
