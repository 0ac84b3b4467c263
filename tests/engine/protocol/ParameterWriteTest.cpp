/*
 * Writes one parameter to the simulated instrument and follows the exchange: an announcing frame,
 * the packet, a committing frame, then the acknowledgement that decides the result. Successful
 * writes are checked on the wire and in the simulator's stored parameter. Failures are checked for
 * their result and for what they leave untouched.
 */
#include "tests/engine/protocol/LinkFixture.h"

#include "iozelvark/protocol/ParameterWrite.h"
#include "iozelvark/protocol/ResultCode.h"

namespace iozelvark::protocol::testing {
namespace {

using Events = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

class ParameterWrite : public LinkFixture {
protected:
    // In the packet 24 comes first as 18, then the parameter number 13 as 0D, then the last two
    // values in reverse order, 13 before 12, as 0D 0C.
    int writeDateParameter() { return writeParameter(*link_, state_, 13, 24, 12, 13, 0, 0, 0, 0); }
};

TEST_F(ParameterWrite, SendsTheAnnouncementThePacketAndTheCommit)
{
    EXPECT_EQ(writeDateParameter(), kResultOk);
    EXPECT_EQ(events({"rx "}), (Events{"rx frame 24,1", "rx packet 0D 0A 03 00 00 18 0D 0D 0C 0D 0A", "rx frame 23,1"}));
    EXPECT_EQ(sim().parameter(kNode, 13), (Bytes{0x0D, 0x0A, 0x03, 0x00, 0x00, 0x18, 0x0D, 0x0D, 0x0C, 0x0D, 0x0A}));
}

TEST_F(ParameterWrite, TheAcknowledgementDecidesTheResult)
{
    const struct {
        const char* name;
        void (*arm)(const zvtest::Simulator&);
        int result;
        Bytes reply;
    } cases[] = {
        {"framed, value 7", [](const zvtest::Simulator& sim) { sim.setParameterReply(kNode, {7, 0, 0, 0}); }, kResultOk,
         {7, 0, 0, 0}},
        {"ends 55 AA", [](const zvtest::Simulator& sim) { sim.setFault(kNode, ZV_FAULT_ACK_TAIL, 0, false); },
         kResultWrongReply, {0xEE, 0xEE, 0xEE, 0xEE}},
        {"5 bytes", [](const zvtest::Simulator& sim) { sim.truncateNextReply(kNode, 5); }, kResultShortReply,
         {0xEE, 0xEE, 0xEE, 0xEE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 0xEE pattern shows whether the reply was stored: only a correctly framed
        // acknowledgement may replace it.
        state_.parameterReply = {0xEE, 0xEE, 0xEE, 0xEE};
        c.arm(sim());
        EXPECT_EQ(writeDateParameter(), c.result);
        EXPECT_EQ(Bytes(state_.parameterReply.begin(), state_.parameterReply.end()), c.reply);
        // Removes what a rejected acknowledgement may have left in the queue before the next case
        // writes.
        link_->drainInput();
    }
}

TEST_F(ParameterWrite, WithoutALinkNothingGoesOut)
{
    link_->setLinked(false);
    EXPECT_EQ(writeDateParameter(), kResultNotLinked);
    // The flag is set again so that the second refusal can only come from the missing handle.
    link_->setLinked(true);
    link_->setHandle(nullptr);
    EXPECT_EQ(writeDateParameter(), kResultNotLinked);
    EXPECT_TRUE(sim().wireEvents(kNode).empty());
}

TEST_F(ParameterWrite, AFailingWriteEndsTheExchangeWithItsStatus)
{
    sim().setFault(kNode, ZV_FAULT_WRITE_STATUS, platform::d2xx::FT_IO_ERROR, false);
    EXPECT_EQ(writeDateParameter(), platform::d2xx::FT_IO_ERROR);
    EXPECT_TRUE(events({"rx "}).empty());
}

}  // namespace
}  // namespace iozelvark::protocol::testing
