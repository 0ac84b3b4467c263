/*
 * Reads the firmware text and the serial number from the simulated instrument through readIdentity
 * and checks what ends up in the device state. The selector picks which of the two is asked for.
 * Refused calls must leave the wire log empty, which works because the fixture clears it after
 * opening the link.
 */
#include "tests/engine/protocol/LinkFixture.h"

#include "iozelvark/protocol/Identity.h"
#include "iozelvark/protocol/ResultCode.h"

namespace iozelvark::protocol::testing {
namespace {

class IdentityRead : public LinkFixture {};

TEST_F(IdentityRead, TheFirmwareDateComesFromTheVersionText)
{
    const struct {
        const char* firmware;
        const char* versionStr;
        std::int32_t versionDevice;
    } cases[] = {
        {"ZELVARK 194 FIRMWARE V4.20 14 Oct 2013", "20131014", 20131014},
        {"ZELVARK 194 FIRMWARE V4.20 14 xyz 2013", "20130014", 20130014},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firmware);
        configure(std::string("node.0.firmware = ") + c.firmware + "\n");
        EXPECT_EQ(readIdentity(*link_, state_, kSelectorVersion), kResultOk);
        // The date ends with character 38; what the reply carries after it is not compared.
        EXPECT_EQ(state_.firmwareStr.substr(0, 38), c.firmware);
        EXPECT_EQ(state_.versionStr, c.versionStr);
        EXPECT_EQ(state_.versionDevice, c.versionDevice);
    }
}

TEST_F(IdentityRead, AVersionTextTooShortForADateGivesNoDate)
{
    // The year occupies characters 34 to 37 counted from 0, so 37 characters lack its last digit.
    // The read still succeeds, only without a date.
    sim().setFault(kNode, ZV_FAULT_VERSION_LENGTH, 37, false);
    EXPECT_EQ(readIdentity(*link_, state_, kSelectorVersion), kResultOk);
    EXPECT_EQ(state_.firmwareStr.size(), 37u);
    EXPECT_EQ(state_.versionStr, "");
    EXPECT_EQ(state_.versionDevice, 0);
}

TEST_F(IdentityRead, AShortReplyClearsTheText)
{
    ASSERT_EQ(readIdentity(*link_, state_, kSelectorVersion), kResultOk);
    ASSERT_FALSE(state_.firmwareStr.empty());
    // 39 bytes would still hold the whole date, yet the reply counts as short and the text from
    // the read before must not survive.
    sim().truncateNextReply(kNode, 39);
    EXPECT_EQ(readIdentity(*link_, state_, kSelectorVersion), kResultShortReply);
    EXPECT_EQ(state_.firmwareStr, "");
}

TEST_F(IdentityRead, ASelectorOtherThanVersionOrSerialSendsNothing)
{
    for (const int selector : {1, 3, -1}) {
        EXPECT_EQ(readIdentity(*link_, state_, selector), kResultOutOfRange);
        EXPECT_TRUE(sim().wireEvents(kNode).empty());
    }
}

TEST_F(IdentityRead, TheSerialComesBackInReadingOrderUpToItsFirstNul)
{
    EXPECT_EQ(readIdentity(*link_, state_, kSelectorSerial), kResultOk);
    EXPECT_EQ(state_.serialNumber, "QM3/1001        ");

    // "QMA/77" and NULs, word-swapped as the instrument sends it.
    const std::vector<std::uint8_t> swapped = {'M', 'Q', '/', 'A', '7', '7', 0, 0, 'X', 0, 0, 0, 0, 0, 0, 0};
    // The simulator's own reply is dropped so that the injected bytes are the ones read. The X
    // behind the first NULs must not reach the serial number.
    sim().dropNextReply(kNode);
    ASSERT_TRUE(sim().injectRx(kNode, swapped));
    EXPECT_EQ(readIdentity(*link_, state_, kSelectorSerial), kResultOk);
    EXPECT_EQ(state_.serialNumber, "QMA/77");
}

TEST_F(IdentityRead, WithoutAHandleNothingGoesOut)
{
    // Only the link loses its handle; the fixture keeps its own copy and closes it in TearDown.
    link_->setHandle(nullptr);
    EXPECT_EQ(readIdentity(*link_, state_, kSelectorVersion), kResultNoHandle);
    EXPECT_TRUE(sim().wireEvents(kNode).empty());
}

}  // namespace
}  // namespace iozelvark::protocol::testing
