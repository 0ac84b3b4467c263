/*
 * Sends commands through the link and compares what the simulated instrument decoded from the wire
 * log. The log is cleared before each frame of the table, so only that frame can match.
 */
#include "tests/engine/protocol/LinkFixture.h"

namespace iozelvark::protocol::testing {
namespace {

using Events = std::vector<std::string>;

class FramesOnWire : public LinkFixture {};

TEST_F(FramesOnWire, EachFrameReachesTheInstrumentAsCommandAndArgument)
{
    const struct {
        int command;
        int argument;
        const char* decoded;
    } cases[] = {
        {13, 7, "rx frame 13,7"}, {3, 3, "rx frame 3,3"}, {14, 12, "rx frame 14,12"}, {7, 1, "rx frame 7,1"},
    };
    for (const auto& c : cases) {
        clearLog();
        const Transfer sent = link_->sendCommand(c.command, c.argument);
        EXPECT_EQ(sent.status, 0u);
        // The length does not depend on the digits: 7,1 and 14,12 both take 14 bytes.
        EXPECT_EQ(sent.bytes, 14u);
        EXPECT_EQ(events({"rx "}), Events{c.decoded});
    }
}

TEST_F(FramesOnWire, AnArgumentRewrittenInPlaceKeepsNoDigitOfThePreviousOne)
{
    link_->sendCommand(13, 7);
    link_->sendCommand(13, 0);
    // Going from two digits to one is the risky order: a 2 left over from 12 could turn the
    // following 3 into 32.
    link_->sendCommand(14, 12);
    link_->sendCommand(14, 3);
    EXPECT_EQ(events({"rx "}), (Events{"rx frame 13,7", "rx frame 13,0", "rx frame 14,12", "rx frame 14,3"}));
}

TEST_F(FramesOnWire, AFrameOutsideTheTableSendsNothing)
{
    EXPECT_TRUE(link_->sendCommand(99, 0).failed());
    EXPECT_TRUE(sim().wireEvents(kNode).empty());
}

}  // namespace
}  // namespace iozelvark::protocol::testing
