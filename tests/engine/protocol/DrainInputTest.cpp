/*
 * Checks how a link empties its receive queue: ask for the queue size, read that much up to a
 * limit, repeat until nothing is left, then purge. Input is injected into the simulator and the
 * log cleared, so the events compared are those of the drain alone. The failure tests also look at
 * the reporter, which must receive the same code that drainInput returns.
 */
#include "tests/engine/protocol/LinkFixture.h"

#include "iozelvark/protocol/ResultCode.h"

namespace iozelvark::protocol::testing {
namespace {

using Events = std::vector<std::string>;
using Posted = std::vector<std::pair<int, int>>;

class DrainInput : public LinkFixture {
protected:
    Events d2xxCalls() const { return events({"queue status", "read ", "purge "}); }
};

TEST_F(DrainInput, AModel200LinkMakesNoD2xxCall)
{
    link_->setModel(200);
    ASSERT_TRUE(sim().injectRx(kNode, std::vector<std::uint8_t>(100, 0xAB)));
    clearLog();
    EXPECT_EQ(link_->drainInput(), kResultOk);
    EXPECT_TRUE(sim().wireEvents(kNode).empty());
    // The drain reports success although the 100 bytes are still queued, so for this model
    // kResultOk does not mean an empty input.
    EXPECT_EQ(queued(), 100u);
}

TEST_F(DrainInput, ReadsInPassesOfAtMost16384BytesThenPurges)
{
    ASSERT_TRUE(sim().injectRx(kNode, std::vector<std::uint8_t>(40000, 0x5A)));
    clearLog();
    EXPECT_EQ(link_->drainInput(), kResultOk);
    // 40000 - 16384 leaves 23616, and another 16384 leaves 7232 for the last read. The size is
    // asked again after each read, and the zero answer ends the loop.
    EXPECT_EQ(d2xxCalls(), (Events{"queue status 40000 bytes", "read 16384 of 16384 bytes", "queue status 23616 bytes",
                                   "read 16384 of 16384 bytes", "queue status 7232 bytes", "read 7232 of 7232 bytes",
                                   "queue status 0 bytes", "purge rx 0 bytes"}));
    EXPECT_TRUE(reporter_.posted.empty());
}

TEST_F(DrainInput, AnEmptyInputIsOnlyPurged)
{
    EXPECT_EQ(link_->drainInput(), kResultOk);
    EXPECT_EQ(d2xxCalls(), (Events{"queue status 0 bytes", "purge rx 0 bytes"}));
}

TEST_F(DrainInput, InputThatNeverEmptiesEndsAfterThePassLimit)
{
    // Armed with true so that the fault lasts through all passes; the other faults here are armed
    // with false.
    sim().setFault(kNode, ZV_FAULT_ENDLESS_INPUT, 0, true);
    EXPECT_EQ(link_->drainInput(), kResultInputNeverEmpties);
    EXPECT_EQ(reporter_.posted, (Posted{{kResultInputNeverEmpties, 0}}));
    // One read more than the limit takes place before the drain gives up, and even then it ends
    // with a purge.
    EXPECT_EQ(events({"read "}).size(), static_cast<std::size_t>(fastTiming().drainPassLimit + 1));
    const Events calls = d2xxCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_TRUE(calls.back().starts_with("purge rx"));
}

TEST_F(DrainInput, AFailingReadIsPostedAndReturned)
{
    ASSERT_TRUE(sim().injectRx(kNode, std::vector<std::uint8_t>(10, 1)));
    sim().setFault(kNode, ZV_FAULT_READ_STATUS, platform::d2xx::FT_IO_ERROR, false);
    EXPECT_EQ(link_->drainInput(), platform::d2xx::FT_IO_ERROR);
    EXPECT_EQ(reporter_.posted, (Posted{{platform::d2xx::FT_IO_ERROR, 0}}));
    // A failed read ends the drain at once, before the purge.
    EXPECT_TRUE(events({"purge "}).empty());
}

}  // namespace
}  // namespace iozelvark::protocol::testing
