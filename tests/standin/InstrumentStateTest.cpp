/*
 * Sends framed requests to a simulated instrument and compares the raw replies with the state the
 * simulator exposes. Most tests set a word, a region or a fault through the simulator, ask over
 * the driver handle, and decode the bytes with the fixture's helpers. Two byte orders meet here:
 * numeric words arrive low byte first, while texts have the two characters of each pair exchanged.
 * The setup clears the wire log after opening the node, so a test that reads events does not find
 * those of the opening.
 */
#include "shared/IdentityMarker.h"
#include "standin/exports/SimControl.h"
#include "tests/support/SimFixture.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace platform::d2xx;
using Bytes = std::vector<std::uint8_t>;
using Events = std::vector<std::string>;

class InstrumentStateTest : public zvtest::SimFixture {
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        ASSERT_TRUE(sim().setTimeScale(1000));
        handle_ = openNode(0, 50);
        ASSERT_NE(handle_, nullptr);
        sim().clearWireLog(0);
    }

    Bytes ask(const std::string& bytes, DWORD replyLength) const { return exchange(handle_, bytes, replyLength); }

    // Frame 13 is answered only when the frames and the packet before it have opened a site block
    // transfer. The explicit length 11 keeps the packet's zero bytes, at which a plain string
    // literal would end.
    std::string siteRequest(int site) const
    {
        return frame(7, 1) + frame(8, 0) + std::string("\r\n\x03\x00\x00\x00\x24\x00\x01\r\n", 11) + frame(13, site);
    }

    // The text field is exactly 22 characters: resize fills short texts with blanks and cuts
    // longer ones, so a packet is always 3 + 22 + 2 = 27 bytes.
    static std::string textPacket(const std::string& text)
    {
        std::string padded = text;
        padded.resize(22, ' ');
        return "\r\n\x0B" + padded + "\r\n";
    }

    static std::uint16_t word(const Bytes& bytes, std::size_t index)
    {
        return static_cast<std::uint16_t>(bytes[2 * index] | bytes[2 * index + 1] << 8);
    }

    // Word 23 must equal the sum of words 0 to 22, kept to 16 bits: the cast after each addition
    // lets the sum wrap at 65536.
    static bool sumMatches(const Bytes& record)
    {
        std::uint16_t sum = 0;
        for (std::size_t i = 0; i < 23; ++i)
            sum = static_cast<std::uint16_t>(sum + word(record, i));
        return record.size() == 48 && word(record, 23) == sum;
    }

    // Exchanges the two bytes of each pair, so the stored bytes 'O', 'N', 'T', 'R' read "NORT".
    // Pairs are counted from the given offset, and an odd last byte is left out.
    static std::string unswapped(const Bytes& bytes, std::size_t from, std::size_t count)
    {
        std::string text;
        for (std::size_t i = from; i + 1 < from + count; i += 2)
            text += {static_cast<char>(bytes[i + 1]), static_cast<char>(bytes[i])};
        return text;
    }

    FT_HANDLE handle_ = nullptr;
};

TEST_F(InstrumentStateTest, EveryStatusRequestIsAnsweredWithItsWordSum)
{
    // Changing a word through the simulator must also change the sum. Asking twice shows that a
    // reply does not use up the state behind it.
    ASSERT_TRUE(sim().setStatusWord(0, 15, 0x0304));
    for (int repeat = 0; repeat < 2; ++repeat) {
        const Bytes status = ask(frame(20, 2), 48);
        EXPECT_TRUE(sumMatches(status));
        EXPECT_EQ(word(status, 15), 0x0304);
    }
}

TEST_F(InstrumentStateTest, ChannelTableHoldsThreeVelocityDescriptors)
{
    const Bytes table = ask(frame(31, 1), 1024);
    ASSERT_EQ(table.size(), 1024u);
    EXPECT_EQ(table, sim().channelTable(0));
    // Descriptors are 32 bytes apart: the first starts at 0, the third at 64, and from 96 on the
    // table must be zero. The 12 characters of the names are followed by the four bytes checked
    // separately below.
    EXPECT_EQ(unswapped(table, 0, 12), "NORTH SOUTH ");
    EXPECT_EQ(unswapped(table, 64, 12), "UP    DOWN  ");
    EXPECT_EQ(Bytes(table.begin() + 12, table.begin() + 16), (Bytes{0xFF, 0x7F, 0xFF, 0xFF}));
    EXPECT_TRUE(std::all_of(table.begin() + 96, table.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(InstrumentStateTest, HeaderSectorAnswersTheRegionOfThePartition)
{
    // The two ends of the partition range. The reply is a 4-byte head and 0x8000 bytes, which is
    // the 64 sectors of 512 bytes that the head announces.
    for (const int partition : {0, 4}) {
        SCOPED_TRACE(partition);
        const Bytes reply = ask(frame(14, partition), 4 + 0x8000);
        ASSERT_EQ(reply.size(), 4u + 0x8000);
        EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 4), (Bytes{'S', 'C', 64, 0}));
        const Bytes region(reply.begin() + 4, reply.end());
        EXPECT_EQ(region, sim().headerRegion(0, partition));
        // The marker is compared byte for byte, without the exchange of pairs that the texts below
        // need.
        EXPECT_TRUE(std::equal(shared::kIdentityMarker.begin(), shared::kIdentityMarker.end(), region.begin()));
        EXPECT_EQ(unswapped(region, 0x184, 16), "POLY DATA SECTOR");
        EXPECT_EQ(Bytes(region.begin() + 0x194, region.begin() + 0x19C), (Bytes{0, 0, 64, 0, 0, 0, 194, 0}));
        EXPECT_EQ(unswapped(region, 0x800, 22), "SITE NAME & DATA      ");
        EXPECT_EQ(unswapped(region, 0x816, 22), "SITE 1                ");
    }
    // The regions must differ; otherwise a reply that ignored the partition number would pass the
    // loop above.
    EXPECT_NE(sim().headerRegion(0, 0), sim().headerRegion(0, 4));
    EXPECT_TRUE(ask(frame(14, 5), 4).empty()) << "the instrument has partitions 0-4";
}

TEST_F(InstrumentStateTest, HeaderBytesCanBeSetPerPartition)
{
    // Two bytes at 0x7FFE end exactly at 0x8000, the end of the region. The same two bytes at
    // 0x7FFF would pass it and are refused.
    ASSERT_TRUE(sim().setHeaderBytes(0, 1, 0x7FFE, Bytes{0xAB, 0xCD}));
    const Bytes reply = ask(frame(14, 1), 4 + 0x8000);
    ASSERT_EQ(reply.size(), 4u + 0x8000);
    EXPECT_EQ(Bytes(reply.end() - 2, reply.end()), (Bytes{0xAB, 0xCD}));
    EXPECT_FALSE(sim().setHeaderBytes(0, 1, 0x7FFF, Bytes{1, 2}));
}

// The block size is 12 s of frames in sectors, from the StatusBlock's channels and rate; the
// field keeps the low 16 bits of a count that the largest words make too big for it.
TEST_F(InstrumentStateTest, HeaderBlockSizeComesFromAnyChannelsAndRate)
{
    struct Case {
        int partition;
        int channels;
        int rate;
        std::uint16_t blockSize;
    };
    // Samples are 2 bytes, so 12 s of 3 channels at 128 make 12 * 3 * 128 * 2 = 9216 bytes, or 18
    // sectors. With 65535 for both words the whole sectors are 201320448, whose low 16 bits are
    // 59392.
    for (const Case c : {Case{1, 3, 128, 18}, Case{2, 65535, 65535, 59392}}) {
        SCOPED_TRACE(c.channels);
        ASSERT_TRUE(sim().setStatusWord(0, 1, c.channels));
        ASSERT_TRUE(sim().setStatusWord(0, 2, c.rate));
        const Bytes region = sim().headerRegion(0, c.partition);
        ASSERT_EQ(region.size(), 0x8000u);
        EXPECT_EQ(region[0x3A] | region[0x3B] << 8, c.blockSize);
    }
}

TEST_F(InstrumentStateTest, SiteBlockIsServedOnlyThroughItsTransfer)
{
    const Bytes reply = ask(siteRequest(0), 4 + 512);
    ASSERT_EQ(reply.size(), 516u);
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 4), (Bytes{'S', 'C', 1, 0}));
    // The text begins after the 4-byte head: a title of 22 characters, then the four site texts of
    // 22 each, 88 in all.
    EXPECT_EQ(unswapped(reply, 4, 22 + 88), "SITE NAME & DATA      " + sim().nameData(0));

    sim().clearWireLog(0);
    // The same frame without the preceding packets gets no reply, which also shows that the
    // transfer served above did not stay open.
    EXPECT_TRUE(ask(frame(13, 0), 4).empty());
    EXPECT_EQ(sim().wireEvents(0)[1], "no site block transfer open");
}

TEST_F(InstrumentStateTest, SiteTextsAreStoredAsSentWithoutAReply)
{
    DWORD written = 0;
    // All four texts go out in one write between the opening and closing frames. The empty queue
    // afterwards shows that, unlike parameters, they are not acknowledged.
    const std::string write = frame(30, 4) + textPacket("ALPS") + textPacket("QM3-1001") + textPacket("002 3") +
        textPacket("2014-03-05") + frame(29, 1);
    ASSERT_EQ(d2xx().write(handle_, write.data(), static_cast<DWORD>(write.size()), &written), FT_OK);
    EXPECT_EQ(queued(handle_), 0u);
    EXPECT_EQ(sim().nameData(0), "ALPS                  QM3-1001              002 3                 2014-03-05            ");
    // The first text also appears in the header region, in the place where the default region
    // holds "SITE 1".
    EXPECT_EQ(unswapped(sim().headerRegion(0, 0), 0x816, 22), "ALPS                  ");
}

TEST_F(InstrumentStateTest, ParametersAreKeptByIdAndAcknowledgedWithTheChosenData)
{
    ASSERT_TRUE(sim().setParameterReply(0, {1, 2, 3, 4}));
    // Byte 6, here 0x12, is the id under which the packet is kept, with its line ends included.
    // The acknowledgement carries the four chosen bytes between 55 AA and AA 55.
    const std::string packet("\x0D\x0A\x03\x00\x00\x05\x12\x00\x02\x0D\x0A", 11);
    EXPECT_EQ(ask(frame(24, 1) + packet + frame(23, 1), 8), (Bytes{0x55, 0xAA, 1, 2, 3, 4, 0xAA, 0x55}));
    EXPECT_EQ(sim().parameter(0, 0x12), Bytes(packet.begin(), packet.end()));
    EXPECT_TRUE(sim().parameter(0, 0x11).empty());
}

TEST_F(InstrumentStateTest, D2xxCallsWithoutFramesAreLogged)
{
    ASSERT_TRUE(sim().injectRx(0, Bytes(10, 1)));
    sim().clearWireLog(0);
    // The count is not needed here; the call is made for the log entry it leaves. The read then
    // takes all 10 bytes, so the purge finds none.
    queued(handle_);
    Bytes buffer(16);
    DWORD received = 0;
    ASSERT_EQ(d2xx().read(handle_, buffer.data(), 16, &received), FT_OK);
    ASSERT_EQ(d2xx().purge(handle_, kPurgeRx), FT_OK);
    EXPECT_EQ(sim().wireEvents(0), (Events{"queue status 10 bytes", "read 10 of 16 bytes", "purge rx 0 bytes"}));
}

// One fault and the request whose reply it spoils. The predicate must hold for the spoiled reply
// and fail for a good one, because the test uses it both ways.
struct FaultCase {
    const char* name;
    int fault;
    int value;
    std::string request;
    DWORD replyLength;
    std::function<bool(const Bytes&)> faulty;
};

TEST_F(InstrumentStateTest, EachFaultSpoilsTheNextReplyOfItsKindOrAllUntilCleared)
{
    // Values are chosen to be recognisable in the reply: 0x0140 shows as 40 01 in the head while
    // the reply keeps its 64 sectors, and a version length of 37 puts the first zero character at
    // index 37.
    const FaultCase cases[] = {
        {"word sum", ZV_FAULT_WORD_SUM, -1, frame(1, 0), 48, [](const Bytes& r) { return !sumMatches(r); }},
        {"status sum", ZV_FAULT_WORD_SUM, 1, frame(20, 2), 48, [](const Bytes& r) { return !sumMatches(r); }},
        {"ack tail", ZV_FAULT_ACK_TAIL, 0,
         frame(24, 1) + std::string("\r\n\x03\x00\x00\x00\x0F\x00\x00\r\n", 11) + frame(23, 1), 8,
         [](const Bytes& r) { return r == Bytes{0x55, 0xAA, 0, 0, 0, 0, 0x55, 0xAA}; }},
        {"sector count", ZV_FAULT_SECTOR_COUNT, 0x0140, frame(14, 0), 4 + 0x8000,
         [](const Bytes& r) { return r[2] == 0x40 && r[3] == 0x01 && r.size() == 4 + 0x8000; }},
        {"sector marker", ZV_FAULT_SECTOR_MARKER, 'X' | 'Y' << 8, frame(14, 0), 4 + 0x8000,
         [](const Bytes& r) { return r[0] == 'X' && r[1] == 'Y'; }},
        {"site untitled", ZV_FAULT_SITE_UNTITLED, 0, frame(7, 1) + frame(8, 0) +
             std::string("\r\n\x03\x00\x00\x00\x24\x00\x01\r\n", 11) + frame(13, 0), 516,
         [](const Bytes& r) { return unswapped(r, 4, 22) == std::string(22, '\0'); }},
        {"header unmarked", ZV_FAULT_HEADER_UNMARKED, 0, frame(14, 0), 4 + 0x8000,
         [](const Bytes& r) { return std::all_of(r.begin() + 4, r.begin() + 36, [](std::uint8_t b) { return b == 0; }); }},
        {"channels empty", ZV_FAULT_CHANNELS_EMPTY, 0, frame(31, 1), 1024,
         [](const Bytes& r) { return std::all_of(r.begin() + 12, r.begin() + 16, [](std::uint8_t b) { return b == 0; }); }},
        {"version length", ZV_FAULT_VERSION_LENGTH, 37, frame(2, 0), 40,
         [](const Bytes& r) { return unswapped(r, 0, 40).find('\0') == 37; }},
        {"status sum only", ZV_FAULT_STATUS_SUM, 1, frame(20, 2), 48, [](const Bytes& r) { return !sumMatches(r); }},
        {"identity byte", ZV_FAULT_IDENTITY_BYTE, 0x0D, frame(2, 2), 16,
         [](const Bytes& r) { return unswapped(r, 0, 16).back() == '\r'; }},
    };
    for (const FaultCase& c : cases) {
        // Each case asks three times. A single fault spoils the first reply only, a persistent one
        // the second as well, and after clearing the reply must be good again, so nothing carries
        // over into the next case.
        for (const bool persistent : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (persistent ? " until cleared" : " once"));
            ASSERT_TRUE(sim().setFault(0, c.fault, c.value, persistent));
            const Bytes first = ask(c.request, c.replyLength);
            // The length is asserted before the predicate runs, since the predicates index into
            // the reply.
            ASSERT_EQ(first.size(), c.replyLength);
            EXPECT_TRUE(c.faulty(first));
            const Bytes second = ask(c.request, c.replyLength);
            ASSERT_EQ(second.size(), c.replyLength);
            EXPECT_EQ(c.faulty(second), persistent);
            ASSERT_TRUE(sim().clearFaults(0));
            EXPECT_FALSE(c.faulty(ask(c.request, c.replyLength)));
        }
    }
}

TEST_F(InstrumentStateTest, StatusSumFaultLeavesTheInfoBlockAlone)
{
    // The info block is asked first on purpose: it must come back intact and must not use up the
    // single fault, which then spoils the status reply.
    ASSERT_TRUE(sim().setFault(0, ZV_FAULT_STATUS_SUM, 1, false));
    EXPECT_TRUE(sumMatches(ask(frame(1, 0), 48)));
    EXPECT_FALSE(sumMatches(ask(frame(20, 2), 48)));
}

TEST_F(InstrumentStateTest, EndlessInputKeepsTheQueueFullUntilCleared)
{
    ASSERT_TRUE(sim().setFault(0, ZV_FAULT_ENDLESS_INPUT, 0, true));
    Bytes buffer(100);
    // Nothing was requested, yet each read is filled completely and the queue never runs empty.
    // Clearing the fault must also take away the bytes still on offer.
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_GT(queued(handle_), 0u);
        DWORD received = 0;
        ASSERT_EQ(d2xx().read(handle_, buffer.data(), 100, &received), FT_OK);
        EXPECT_EQ(received, 100u);
    }
    ASSERT_TRUE(sim().clearFaults(0));
    EXPECT_EQ(queued(handle_), 0u);
}

TEST_F(InstrumentStateTest, EndlessInputFollowsWhatHadArrived)
{
    // The real bytes are queued before the fault is set, so they must come out first and the
    // filler 0xEE after them.
    ASSERT_TRUE(sim().injectRx(0, Bytes{1, 2, 3}));
    ASSERT_TRUE(sim().setFault(0, ZV_FAULT_ENDLESS_INPUT, 0, true));
    Bytes buffer(6);
    DWORD received = 0;
    ASSERT_EQ(d2xx().read(handle_, buffer.data(), 6, &received), FT_OK);
    EXPECT_EQ(received, 6u);
    EXPECT_EQ(buffer, (Bytes{1, 2, 3, 0xEE, 0xEE, 0xEE}));
}

TEST_F(InstrumentStateTest, AChosenStatusFailsTheNextReadOrWrite)
{
    // The fault is not persistent: the first write fails and delivers nothing, and the same write
    // then passes.
    ASSERT_TRUE(sim().setFault(0, ZV_FAULT_WRITE_STATUS, FT_IO_ERROR, false));
    const std::string request = frame(2, 2);
    DWORD written = 0;
    EXPECT_EQ(d2xx().write(handle_, request.data(), 14, &written), FT_IO_ERROR);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(queued(handle_), 0u) << "the instrument never saw the frame";

    ASSERT_EQ(d2xx().write(handle_, request.data(), 14, &written), FT_OK);
    // Set once the request has gone out, so a reply is due when the read fails. The next read must
    // still get all 16 bytes.
    ASSERT_TRUE(sim().setFault(0, ZV_FAULT_READ_STATUS, FT_IO_ERROR, false));
    Bytes buffer(16);
    DWORD received = 0;
    EXPECT_EQ(d2xx().read(handle_, buffer.data(), 16, &received), FT_IO_ERROR);
    EXPECT_EQ(received, 0u);
    EXPECT_EQ(d2xx().read(handle_, buffer.data(), 16, &received), FT_OK);
    EXPECT_EQ(received, 16u) << "the failed read took nothing";
}

TEST_F(InstrumentStateTest, UnknownFaultsAndNodesAreRefused)
{
    EXPECT_FALSE(sim().setFault(0, 0, 0, false));
    // This takes the named fault as the highest number. A fault added after it would be accepted,
    // and this expectation has to move with it.
    EXPECT_FALSE(sim().setFault(0, ZV_FAULT_GAP_ENDS_ON_WHOLE_FRAME + 1, 0, false));
    EXPECT_FALSE(sim().setFault(9, ZV_FAULT_WORD_SUM, 1, false));
    EXPECT_FALSE(sim().setInfoWord(0, 23, 1)) << "the sum is the instrument's";
}

}  // namespace
