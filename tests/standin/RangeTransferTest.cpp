/*
 * Checks how the simulated instrument sends a range of its memory sectors over the wire. A range
 * request brings a first block, made of a four-byte head and its sectors, and 41,1 asks for the
 * next one until a head with a count of zero. The fixture sets the ramp signal and opens node 0,
 * while memory_ lays out partitions and arms faults or holds beside the wire. Payloads are
 * compared with the images memory_ gives, or with samples worked out again by streamSample.
 */
#include "shared/ByteOrder.h"
#include "standin/exports/SimControl.h"
#include "tests/support/RampSignal.h"
#include "tests/support/SimFixture.h"
#include "tests/support/SimMemory.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace platform::d2xx;
using Bytes = std::vector<std::uint8_t>;
using Partition = zvtest::SimMemory::Partition;

constexpr std::size_t kSector = 512;

using zvtest::streamSample;

// True when bytes hold the stream's samples from stream sector first on.
bool holdsStream(const Bytes& bytes, std::uint64_t firstSector, int channels)
{
    // Stepping by whole samples leaves an odd last byte unchecked, and an empty buffer counts as a
    // match, so the length has to be settled by the caller.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // A sector holds 256 two-byte samples. The index runs over the channels interleaved, so
        // dividing it by the channel count gives the frame and the remainder gives the channel.
        const std::uint64_t sample = firstSector * (kSector / 2) + i / 2;
        if (shared::readU16Le(bytes.data() + i) != streamSample(sample / channels, static_cast<int>(sample % channels)))
            return false;
    }
    return true;
}

// The caller must keep from + count within the buffer, because the iterators are not checked.
Bytes slice(const Bytes& bytes, std::size_t from, std::size_t count)
{
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

class RangeTransferTest : public zvtest::SimFixture {
protected:
    // The signal is configured before anything is read, since the expected samples depend on it.
    // The log is cleared last, so that opening the node leaves no events in what the tests search.
    void SetUp() override
    {
        SimFixture::SetUp();
        ASSERT_EQ(sim().configure(zvtest::kRampSignal), 0);
        ASSERT_TRUE(memory_.loaded());
        ASSERT_TRUE(sim().setTimeScale(1000));
        handle_ = openNode(0, 200);
        ASSERT_NE(handle_, nullptr);
        sim().clearWireLog(0);
    }

    // With an empty string nothing new is requested and the call just reads on, which is how the
    // tests fetch the sectors after reading a head by itself.
    Bytes ask(const std::string& bytes, DWORD replyLength) const { return exchange(handle_, bytes, replyLength); }

    // Every block of the transfer after its first reply, asked for with 41,1 until "SC" 00 00.
    Bytes readRange(std::uint32_t start, std::uint32_t count, int partition, std::vector<int>* counts = nullptr) const
    {
        Bytes payload;
        std::string request = rangeRequest(start, count, partition);
        // The bound ends the loop if the end mark never comes; the empty result then fails the
        // caller's comparison.
        for (int block = 0; block < 1000; ++block) {
            const Bytes head = ask(request, 4);
            if (head.size() != 4 || head[0] != 'S' || head[1] != 'C')
                return {};
            // The count is little-endian: 128 sectors arrive as 80 00.
            const int sectors = head[2] | head[3] << 8;
            // The closing zero is recorded too, so a complete transfer has a list ending in 0.
            if (counts)
                counts->push_back(sectors);
            if (sectors == 0)
                return payload;
            // A short payload is not noticed here; it shows when the caller compares the whole
            // result.
            const Bytes data = ask("", static_cast<DWORD>(sectors * kSector));
            payload.insert(payload.end(), data.begin(), data.end());
            // The range request goes out once, and from here on the loop just asks for the next
            // block.
            request = frame(41, 1);
        }
        return {};
    }

    zvtest::SimMemory memory_;
    FT_HANDLE handle_ = nullptr;
};

TEST_F(RangeTransferTest, SectorSpaceIsZerosThenTheHeaderRegionThenTheRing)
{
    ASSERT_TRUE(memory_.setPartition(0, 3, {.base = 2, .written = 10, .length = 100, .channels = 3}));
    // The 40 sectors are 32 of zeros, the 2 of the header region set by base, and the first 6 of
    // the ring.
    const Bytes space = memory_.rangeSectors(0, 3, 0, 40);
    ASSERT_EQ(space.size(), 40 * kSector);
    EXPECT_TRUE(std::all_of(space.begin(), space.begin() + 32 * kSector, [](std::uint8_t b) { return b == 0; }));
    const Bytes region = sim().headerRegion(0, 3);
    EXPECT_EQ(slice(space, 32 * kSector, 2 * kSector), slice(region, 0, 2 * kSector));
    const Bytes ring = slice(space, 34 * kSector, 6 * kSector);
    EXPECT_TRUE(holdsStream(ring, 0, 3)) << "frames of three samples run on across sectors";
    // The ring's second sector starts at sample 256, and 256 = 85 * 3 + 1, so it opens in the
    // middle of frame 85.
    EXPECT_EQ(shared::readU16Le(ring.data() + kSector), streamSample(85, 1));

    EXPECT_EQ(shared::readW32(region.data() + 0x194), 2u);
    EXPECT_EQ(shared::readW32(region.data() + 0x200), 10u);
    // Ten sectors hold 2560 samples, and 2560 / 3 leaves 853 whole frames.
    EXPECT_EQ(shared::readW32(region.data() + 0x206), 853u);
    EXPECT_EQ(shared::readW32(region.data() + 0x22C), 100u);
    EXPECT_EQ(shared::readU16Le(region.data() + 0x02C), 3u);
}

TEST_F(RangeTransferTest, WrappedRingKeepsItsOldestSectorAtTheWrap)
{
    // With 150 sectors written into a ring of 100, the first 50 are overwritten, and the oldest
    // one left, stream sector 50, sits at ring position 40.
    ASSERT_TRUE(memory_.setPartition(0, 2, {.base = 2, .written = 150, .length = 100, .wrap = 40, .channels = 2}));
    const Bytes image = memory_.partitionImage(0, 2);
    ASSERT_EQ(image.size(), (34 + 100) * kSector);
    EXPECT_EQ(slice(image, 0, 34 * kSector), memory_.rangeSectors(0, 2, 0, 34));
    // The image unrolls the ring: positions 40 to 99 come first, at sectors 34 + 40 = 74 onwards,
    // then positions 0 to 39 from sector 34.
    EXPECT_EQ(slice(image, 34 * kSector, 60 * kSector), memory_.rangeSectors(0, 2, 74, 60));
    EXPECT_EQ(slice(image, 94 * kSector, 40 * kSector), memory_.rangeSectors(0, 2, 34, 40));
    EXPECT_TRUE(holdsStream(slice(image, 34 * kSector, 100 * kSector), 50, 2)) << "the ring in time order";
    const Bytes region = sim().headerRegion(0, 2);
    // The 50 lost sectors are counted in frames of two channels, 4 bytes each: 50 * 512 / 4 =
    // 6400.
    EXPECT_EQ(shared::readW32(region.data() + 0x20C), 50u * 512 / 4);
    EXPECT_EQ(shared::readW32(region.data() + 0x230), 40u);
}

TEST_F(RangeTransferTest, RangeComesInBlocksOfAtMost128SectorsThenTheEndMark)
{
    std::vector<int> counts;
    // 246 is the whole partition: 32 sectors of zeros, 64 of header and 150 of data. One full
    // block leaves 118 for the second.
    const Bytes payload = readRange(0, 246, 1, &counts);
    EXPECT_EQ(counts, (std::vector<int>{128, 118, 0}));
    EXPECT_EQ(payload, memory_.partitionImage(0, 1)) << "partition 1 holds 150 sectors after a 64-sector header";
    const auto events = sim().wireEvents(0);
    EXPECT_NE(std::find(events.begin(), events.end(), "range 0+246 of partition 1"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "range done"), events.end());
    EXPECT_TRUE(ask(frame(41, 1), 4).empty()) << "the next 41,1 finds no transfer";
}

TEST_F(RangeTransferTest, StopEndsTheTransferAndTheNextRangeStartsFresh)
{
    ASSERT_EQ(ask(rangeRequest(0, 300, 2), 4).size(), 4u);
    // Takes the first block's payload out of the queue, so that the empty answer below can't be
    // confused with leftover sectors.
    ask("", 128 * kSector);
    // The stop and the request for the next block travel in one write, in that order; with 172
    // sectors still to go, silence shows that the stop took effect.
    EXPECT_TRUE(ask(frame(17, 0) + frame(41, 1), 4).empty());
    const Bytes payload = readRange(296, 4, 2);
    EXPECT_EQ(payload, memory_.rangeSectors(0, 2, 296, 4));
}

TEST_F(RangeTransferTest, RequestsWithoutARangeOrPartitionAreIgnored)
{
    EXPECT_TRUE(ask(frame(17, 2), 4).empty());
    EXPECT_TRUE(ask(rangeRequest(0, 10, 5), 4).empty()) << "the instrument has partitions 0-4";
    const auto events = sim().wireEvents(0);
    EXPECT_NE(std::find(events.begin(), events.end(), "no range requested"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "no partition 5"), events.end());
}

TEST_F(RangeTransferTest, FaultHitsTheBlockAfterTheGoodOnes)
{
    // head holds the bytes expected at the start of the faulty reply, and payload the number of
    // bytes that follow them.
    struct Case {
        int fault;
        int value;
        Bytes head;
        std::size_t payload;
    };
    // The meaning of value depends on the fault. For the count fault it is the sector count to
    // send; for the short payload 3 cuts three bytes, while 0 cuts a whole sector and leaves 127.
    const Case cases[] = {
        {ZV_RANGE_COUNT, 129, {'S', 'C', 129, 0}, 129 * kSector},
        {ZV_RANGE_UNMARKED, 0, {'N', 'O', 128, 0}, 128 * kSector},
        {ZV_RANGE_SHORT_HEAD, 0, {'S', 'C', 128}, 0},
        {ZV_RANGE_SHORT_PAYLOAD, 0, {'S', 'C', 128, 0}, 127 * kSector},
        {ZV_RANGE_SHORT_PAYLOAD, 3, {'S', 'C', 128, 0}, 128 * kSector - 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // The 1 lets one good block through, so the fault falls on the reply to the first 41,1.
        ASSERT_TRUE(memory_.setRangeFault(0, c.fault, 1, c.value));
        EXPECT_EQ(ask(rangeRequest(0, 400, 3), 4), (Bytes{'S', 'C', 128, 0}));
        EXPECT_EQ(ask("", 128 * kSector).size(), 128 * kSector);
        // Asks for the longest reply in the table, 129 sectors with their head, so surplus bytes
        // would be seen as well as missing ones.
        const Bytes reply = ask(frame(41, 1), static_cast<DWORD>(4 + 129 * kSector));
        EXPECT_EQ(slice(reply, 0, std::min<std::size_t>(reply.size(), 4)), c.head);
        EXPECT_EQ(reply.size(), c.head.size() + c.payload);
        // 144 of the 400 sectors are still unsent, so the transfer is stopped before the next case
        // asks for its own.
        ask(frame(17, 0), 0);
    }
}

TEST_F(RangeTransferTest, HeldBlockWaitsForItsRelease)
{
    ASSERT_TRUE(memory_.setRangeFault(0, ZV_RANGE_HOLD, 1));
    ASSERT_EQ(ask(rangeRequest(0, 200, 1), 4 + 128 * kSector).size(), 4 + 128 * kSector);
    // The held request is not lost: after the release its answer is read below without sending
    // 41,1 again. That block has 200 - 128 = 72 sectors.
    EXPECT_TRUE(ask(frame(41, 1), 4).empty());
    EXPECT_TRUE(memory_.rangeState(0).held);
    EXPECT_EQ(memory_.rangeState(0).blocksSent, 1u);
    ASSERT_TRUE(memory_.releaseRange(0));
    EXPECT_EQ(ask("", 4), (Bytes{'S', 'C', 72, 0}));
    EXPECT_FALSE(memory_.rangeState(0).held);
    EXPECT_FALSE(memory_.releaseRange(0));
}

TEST_F(RangeTransferTest, SiteReadAnswersThePartitionsOwnSite)
{
    const std::string recorded = "OLD SITE              OLD ALIAS             002 1                 2013-01-01            ";
    ASSERT_TRUE(memory_.setPartitionSite(0, 2, recorded));
    // The length is given because the address contains zero bytes, at the first of which a plain C
    // string would end.
    const std::string address("\r\n\x03\x00\x00\x00\x24\x00\x01\r\n", 11);
    const auto siteRead = [&](int partition) {
        const Bytes reply = ask(frame(7, 1) + frame(8, 0) + address + frame(13, partition), 4 + kSector);
        std::string text;
        // The text starts 22 bytes after the 4-byte head and is 88 characters long, the length of
        // recorded. Each word carries two characters with the first in its high byte, so the pairs
        // are swapped back. The min keeps a short reply from being read past its end.
        for (std::size_t i = 4 + 22; i + 1 < std::min<std::size_t>(reply.size(), 4 + 22 + 88); i += 2)
            text += {static_cast<char>(reply[i + 1]), static_cast<char>(reply[i])};
        return text;
    };
    EXPECT_EQ(siteRead(2), recorded);
    EXPECT_EQ(siteRead(0), sim().nameData(0));
    EXPECT_EQ(siteRead(1), sim().nameData(0)) << "a partition keeps the site it was first made with";
    EXPECT_FALSE(memory_.setPartitionSite(0, 0, recorded)) << "partition 0 is the current site";
}

}  // namespace
