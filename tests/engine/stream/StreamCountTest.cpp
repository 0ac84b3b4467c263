/*
 * Checks how StreamCount judges the frames read against the instrument's own counter. A table row
 * holds the arguments of one take() call and the verdict expected of it, put together by
 * certified() or dropped(). The test runs a row on a fresh StreamCount, so no row depends on
 * another.
 */
#include "iozelvark/stream/StreamCount.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace iozelvark {

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StreamCount to be used for a failed row.
void PrintTo(const StreamCount::Verdict& v, std::ostream* out)
{
    *out << "certified " << v.certified << " drop " << v.dropDoubt << " lost " << v.lost << " foreign " << v.foreign << " handed "
         << v.handedForeign << " missing " << v.missing << " passed " << v.passed;
}

}  // namespace iozelvark

namespace {

using iozelvark::StreamCount;

// A counter 4,096 frames off lies beyond this and is no check; one 72 frames off is still judged.
constexpr std::int64_t kReach = 2048;

// A counter against the frames read (the next frame's number) and those in doubt among them.
struct CountCase {
    const char* name;
    std::int32_t counter;
    std::int64_t read;
    std::int64_t doubt;
    // Decides what a counter ahead of the frames read means: 204 against 196 gives 8 missing when
    // true, 8 passed when false.
    bool backlog;
    StreamCount::Verdict verdict;
};

StreamCount::Verdict certified(std::int64_t missing = 0, std::int64_t passed = 0)
{
    StreamCount::Verdict v;
    v.certified = true;
    v.missing = missing;
    v.passed = passed;
    return v;
}

// Nothing in doubt: nothing to drop.
StreamCount::Verdict dropped(std::int64_t lost, std::int64_t foreign, std::int64_t handed = 0, std::int64_t passed = 0, bool doubt = true)
{
    StreamCount::Verdict v;
    v.dropDoubt = doubt;
    v.lost = lost;
    v.foreign = foreign;
    v.handedForeign = handed;
    v.passed = passed;
    return v;
}

class StreamCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(StreamCountTest, JudgesTheFramesReadByTheInstrumentsCount)
{
    const CountCase& c = GetParam();
    StreamCount count;
    count.start(100);
    EXPECT_EQ(count.take(c.counter, c.read, c.doubt, c.backlog, kReach), c.verdict);
    // The counter is noted even where it was too far off to serve as a check.
    EXPECT_EQ(count.countedAt(), c.counter);
}

// A counter of 188 against 196 read shows 8 strays. They lie somewhere in the 64 in doubt, which
// are dropped whole, so 56 good frames are lost. At 124 the strays number 72, 8 more than the
// doubt holds, so 8 were handed on.
INSTANTIATE_TEST_SUITE_P(
    Counts, StreamCountTest,
    ::testing::Values(
        CountCase{"EqualCertifiesTheDoubt", 196, 196, 64, true, certified()},
        CountCase{"EqualWithNothingInDoubt", 196, 196, 0, true, certified()},
        CountCase{"OneStrayBlockAmongEight", 188, 196, 64, true, dropped(56, 8)},
        CountCase{"StraysAsManyAsTheDoubt", 132, 196, 64, true, dropped(0, 64)},
        CountCase{"StraysAlreadyHandedOn", 124, 196, 64, true, dropped(0, 72, 8)},
        CountCase{"StraysHandedOnWithNothingInDoubt", 188, 196, 0, true, dropped(0, 8, 8, 0, false)},
        CountCase{"FramesNeverReadAreFilled", 204, 196, 64, true, certified(8)},
        CountCase{"OlderFirmwareCountsFramesMadeWhileHeld", 204, 196, 64, false, certified(0, 8)},
        CountCase{"OlderFirmwareStillShowsStrays", 188, 196, 64, false, dropped(56, 8)},
        CountCase{"CounterTooFarAheadIsNoCheck", 196 + 4096, 196, 64, true, dropped(64, 0, 0, 4096)},
        CountCase{"CounterTooFarBackIsNoCheck", -4000, 196, 0, true, dropped(0, 0, 0, -4196, false)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
