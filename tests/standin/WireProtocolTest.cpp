/*
 * Sends raw bytes to a simulated instrument and checks how it splits them into command frames,
 * parameter packets and garbage, and what it answers. Most checks compare the complete wire log,
 * in which received frames, transmissions and host reads appear in order, so an extra driver call
 * before a comparison can change the result. Text replies have the bytes of each 16-bit word
 * swapped, and the helpers undo this or gather the bytes into words.
 */
#include "tests/support/SimFixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace platform::d2xx;
using Events = std::vector<std::string>;

class WireProtocolTest : public zvtest::SimFixture {
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        handle_ = openNode(0, 100);
        ASSERT_NE(handle_, nullptr);
        // Clears what opening the node may have logged, so that tests can compare the log from its
        // first line.
        sim().clearWireLog(0);
    }

    void write(const std::string& bytes) const
    {
        DWORD written = 0;
        ASSERT_EQ(d2xx().write(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written), FT_OK);
        ASSERT_EQ(written, bytes.size());
    }

    // Swaps each pair of bytes back, so "EZ" becomes "ZE". An odd last byte is dropped, and an
    // empty reply gives an empty text.
    static std::string unswapped(const std::vector<std::uint8_t>& reply)
    {
        std::string text;
        for (std::size_t i = 0; i + 1 < reply.size(); i += 2)
            text += {static_cast<char>(reply[i + 1]), static_cast<char>(reply[i])};
        return text;
    }

    static std::vector<std::uint16_t> words(const std::vector<std::uint8_t>& reply)
    {
        std::vector<std::uint16_t> words;
        // The low byte comes first: 34 12 becomes 0x1234.
        for (std::size_t i = 0; i + 1 < reply.size(); i += 2)
            words.push_back(static_cast<std::uint16_t>(reply[i] | reply[i + 1] << 8));
        return words;
    }

    FT_HANDLE handle_ = nullptr;
};

TEST_F(WireProtocolTest, FrameIsDecodedAsCommandAndArgument)
{
    struct Case {
        std::vector<std::string> writes;
        std::string logged;
    };
    // A frame is 14 bytes: CR LF, EXCM, three digits of command, three of argument, CR LF. Leading
    // zeros fall away, so 013007 is logged as 13,7. The last case sends one frame in four writes,
    // which must be joined before it is decoded.
    const Case cases[] = {
        {{"\r\nEXCM013007\r\n"}, "rx frame 13,7"},
        {{"\r\nEXCM003003\r\n"}, "rx frame 3,3"},
        {{"\r\nEXCM999999\r\n"}, "rx frame 999,999"},
        {{"\r\nEXC", "M013", "007\r", "\n"}, "rx frame 13,7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        sim().clearWireLog(0);
        for (const std::string& piece : c.writes)
            write(piece);
        const Events events = sim().wireEvents(0);
        ASSERT_FALSE(events.empty());
        // Only the first line is compared, because the instrument's reaction to the command may
        // follow it.
        EXPECT_EQ(events.front(), c.logged);
    }
}

TEST_F(WireProtocolTest, GarbageBeforeAFrameIsSkippedAndLogged)
{
    struct Case {
        std::string garbage;
        std::string logged;
    };
    // The harder cases look like the start of a frame. "\r\nEXCM01" breaks off after 8 bytes when
    // the real frame begins, and seven digits instead of six make a 15-byte run that is rejected
    // whole. The zero bytes need the length constructor, since a literal would end at the first of
    // them.
    const Case cases[] = {
        {"xyz", "rx garbage 3 bytes"},
        {"\r\n", "rx garbage 2 bytes"},
        {"\r\nEXCM01", "rx garbage 8 bytes"},
        {"\r\nEXCM0130070\r\n", "rx garbage 15 bytes"},
        {std::string(5, '\0'), "rx garbage 5 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        sim().clearWireLog(0);
        write(c.garbage + frame(2, 2));
        // Compared before the read below, which would add a line of its own.
        EXPECT_EQ(sim().wireEvents(0), (Events{c.logged, "rx frame 2,2", "tx 16 bytes"}));
        DWORD received = 0;
        std::vector<std::uint8_t> reply(16);
        // Reading the reply also empties the queue for the next case.
        ASSERT_EQ(d2xx().read(handle_, reply.data(), 16, &received), FT_OK);
        EXPECT_EQ(received, 16u) << "the frame after the garbage is answered";
    }
}

TEST_F(WireProtocolTest, GarbageAloneGetsNoAnswer)
{
    write("not a frame");
    EXPECT_EQ(sim().wireEvents(0), Events{"rx garbage 11 bytes"});
    EXPECT_EQ(queued(handle_), 0u);
}

TEST_F(WireProtocolTest, VersionTextIsFortyWordSwappedBytesWithTheFirmwareDate)
{
    // Asks for more than the 40 bytes expected, so that a longer reply would be noticed. The log
    // shows the shortfall as 40 of 64.
    const auto reply = exchange(handle_, frame(2, 0), 64);
    ASSERT_EQ(reply.size(), 40u);
    const std::string text = unswapped(reply);
    EXPECT_EQ(text, "ZELVARK 194 FIRMWARE V4.20 14 oct 2015  ");
    // The date sits at fixed places: day at 27, month at 30, year at 34. Two blanks fill the text
    // up to 40 bytes.
    EXPECT_EQ(text.substr(27, 2), "14");
    EXPECT_EQ(text.substr(30, 3), "oct");
    EXPECT_EQ(text.substr(34, 4), "2015");
    EXPECT_EQ(sim().wireEvents(0), (Events{"rx frame 2,0", "tx 40 bytes", "read 40 of 64 bytes"}));
}

TEST_F(WireProtocolTest, SerialTextIsSixteenWordSwappedBytes)
{
    const std::string expected[] = {"QM3/1001        ", "QMA/1002        ", "QMC/1003        "};
    // Node 0 is opened again in the loop, so the fixture's handle is given up first.
    ASSERT_EQ(d2xx().close(handle_), FT_OK);
    for (int node = 0; node < 3; ++node) {
        SCOPED_TRACE(node);
        FT_HANDLE handle = openNode(node, 100);
        const auto reply = exchange(handle, frame(2, 2), 64);
        EXPECT_EQ(reply.size(), 16u);
        EXPECT_EQ(unswapped(reply), expected[node]);
        ASSERT_EQ(d2xx().close(handle), FT_OK);
    }
}

TEST_F(WireProtocolTest, InfoBlockCarriesTheModelAndItsWordSum)
{
    const int models[] = {194, 192, 200};
    ASSERT_EQ(d2xx().close(handle_), FT_OK);
    for (int node = 0; node < 3; ++node) {
        SCOPED_TRACE(node);
        FT_HANDLE handle = openNode(node, 100);
        const auto reply = exchange(handle, frame(1, 0), 64);
        ASSERT_EQ(reply.size(), 48u);
        const auto block = words(reply);
        // The last of the 24 words is the sum of the 23 before it, kept to 16 bits, so 0xFFFF + 2
        // counts as 1. The model in word 22 is part of the sum.
        std::uint16_t sum = 0;
        for (std::size_t i = 0; i < 23; ++i)
            sum = static_cast<std::uint16_t>(sum + block[i]);
        EXPECT_EQ(block[23], sum);
        EXPECT_EQ(block[22], models[node]);
        EXPECT_EQ(block[16], 0) << "the instrument accepts the link";
        ASSERT_EQ(d2xx().close(handle), FT_OK);
    }
}

TEST_F(WireProtocolTest, UnknownCommandsAndArgumentsAreLoggedAndIgnored)
{
    // All three are well-formed frames. Commands 2 and 1 exist, but not with these arguments, and
    // each frame is logged twice: as received and as ignored.
    write(frame(99, 0) + frame(2, 5) + frame(1, 9));
    EXPECT_EQ(sim().wireEvents(0), (Events{"rx frame 99,0", "ignored unknown command 99,0",
                                           "rx frame 2,5", "ignored unknown command 2,5",
                                           "rx frame 1,9", "ignored unknown command 1,9"}));
    EXPECT_EQ(queued(handle_), 0u);
    EXPECT_EQ(exchange(handle_, frame(2, 2), 16).size(), 16u) << "the instrument still answers";
}

TEST_F(WireProtocolTest, AnnouncedParameterPacketIsAcknowledged)
{
    // The length is given because the packet contains zero bytes. It also carries 0D among its
    // data, which must not be taken for the closing CR LF.
    const std::string packet("\x0D\x0A\x03\x00\x00\x18\x0D\x0D\x0C\x0D\x0A", 11);
    const auto ack = exchange(handle_, frame(24, 1) + packet + frame(23, 1), 16);
    EXPECT_EQ(ack, (std::vector<std::uint8_t>{0x55, 0xAA, 0, 0, 0, 0, 0xAA, 0x55}));
    EXPECT_EQ(sim().wireEvents(0), (Events{"rx frame 24,1", "rx packet 0D 0A 03 00 00 18 0D 0D 0C 0D 0A",
                                           "rx frame 23,1", "tx 8 bytes", "read 8 of 16 bytes"}));
}

TEST_F(WireProtocolTest, PacketsAreOnlyRecognisedWhenAnnounced)
{
    const std::string packet("\x0D\x0A\x03\x00\x00\x18\x0D\x0D\x0C\x0D\x0A", 11);
    // The same packet ahead of its announcement counts as 11 bytes of garbage. The 24,1 that
    // follows then waits for a packet that does not come, and 23,1 finds nothing to apply.
    write(packet + frame(24, 1) + frame(23, 1));
    EXPECT_EQ(sim().wireEvents(0), (Events{"rx garbage 11 bytes", "rx frame 24,1", "rx frame 23,1",
                                           "missing 1 packets", "no parameter packet to apply"}));
    EXPECT_EQ(queued(handle_), 0u) << "nothing to acknowledge";
}

}  // namespace
