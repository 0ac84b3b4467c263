/*
 * Checks when the bytes of a reply reach the host and that pacing neither loses nor reorders them.
 * Each test configures one instrument with a link rate and a partition, requests a range of
 * sectors, and reads the block with plain driver calls. Times are taken from the simulated clock,
 * so they hold at any time scale. The expected bytes come from the simulator's memory or from the
 * ramp signal's formula.
 */
#include "shared/ByteOrder.h"
#include "tests/support/RampSignal.h"
#include "tests/support/SimFixture.h"
#include "tests/support/SimMemory.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace platform::d2xx;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kPacingSector = 512;
// A 4-byte head and 128 sectors: 4 + 65536 = 65540 bytes.
constexpr DWORD kPacingBlockBytes = 4 + 128 * kPacingSector;
// Far beyond any block's time on these links; bounds a read that would otherwise hang.
constexpr ULONG kLongTimeOut = 60000;
// Must stay the partition that configure() writes to, as the range requests and the expected
// sectors both use it.
constexpr int kPartition = 1;

using zvtest::streamSample;

class LinkPacingTest : public zvtest::SimFixture {
protected:
    // One instrument of three channels whose partition 1 is the given S A B W.
    void configure(const std::string& linkRate, const std::string& partition, double timeScale)
    {
        ASSERT_EQ(sim().configure(zvtest::kRampSignal + std::string("nodes = 1\nnode.0.model = 192\nlink_rate = ") + linkRate
                                  + "\nnode.0.partition.1 = " + partition + "\n"),
                  0);
        ASSERT_TRUE(sim().setTimeScale(timeScale));
        handle_ = openNode(0, kLongTimeOut);
        ASSERT_NE(handle_, nullptr);
    }

    // Only writes, leaving the reply in the driver, so that a test can time it or read it in
    // parts.
    void send(const std::string& bytes) const
    {
        DWORD written = 0;
        ASSERT_EQ(d2xx().write(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written), FT_OK);
    }

    // Makes a single driver read and cuts the buffer to what came, so a time-out shows as a short
    // result and not as a failure.
    Bytes read(DWORD count) const
    {
        Bytes bytes(count);
        DWORD received = 0;
        EXPECT_EQ(d2xx().read(handle_, bytes.data(), count, &received), FT_OK);
        bytes.resize(received);
        return bytes;
    }

    // The first block of a range: its head and sectors, as the range sectors hold them.
    static Bytes expectedBlock(const zvtest::SimMemory& memory, std::uint32_t start, std::uint32_t count)
    {
        // The sector count is stored low byte first: 128 gives 128, 0.
        Bytes block{'S', 'C', static_cast<std::uint8_t>(count & 0xFF), static_cast<std::uint8_t>(count >> 8)};
        const Bytes sectors = memory.rangeSectors(0, kPartition, start, count);
        block.insert(block.end(), sectors.begin(), sectors.end());
        return block;
    }

    zvtest::SimMemory memory_;
    FT_HANDLE handle_ = nullptr;
};

TEST_F(LinkPacingTest, ABlockTakesItsBytesOverTheLinkRateAndArrivesWhole)
{
    struct Case {
        const char* rate;
        double bytesPerMs;
        double timeScale;
    };
    const Case cases[] = {
        {"100000", 100.0, 100.0},
        {"300000", 300.0, 100.0},
        {"3e6", 3000.0, 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        configure(c.rate, "64 1000 1000 0", c.timeScale);
        // Taken before the request is sent. At 100 bytes per ms the block needs at least 655.4 ms
        // of simulated time. Only this lower bound is checked, as a busy machine may make the read
        // later.
        const double sent = sim().now();
        send(rangeRequest(96, 128, kPartition));
        const Bytes block = read(kPacingBlockBytes);
        EXPECT_GE(sim().now() - sent, kPacingBlockBytes / c.bytesPerMs) << "faster than the link";
        EXPECT_EQ(block, expectedBlock(memory_, 96, 128));
        EXPECT_EQ(queued(handle_), 0u);
    }
}

TEST_F(LinkPacingTest, AReadOfMoreThanHasArrivedReturnsShortAtItsTimeOut)
{
    configure("10000", "64 1000 1000 0", 20.0);
    // At 10 bytes per ms the whole block would need 6554 ms, so a limit of 500 ms cuts it off
    // after roughly 5000 bytes.
    ASSERT_EQ(d2xx().setTimeouts(handle_, 500, 500), FT_OK);
    const double sent = sim().now();
    send(rangeRequest(96, 128, kPartition));
    Bytes block = read(kPacingBlockBytes);
    const double elapsed = sim().now() - sent;
    EXPECT_GE(elapsed, 500.0);
    EXPECT_GT(block.size(), 0u);
    EXPECT_LT(block.size(), kPacingBlockBytes);
    // Ten bytes per elapsed millisecond, with one byte allowed for rounding.
    EXPECT_LE(static_cast<double>(block.size()), elapsed * 10.0 + 1.0) << "more than the link carried";

    ASSERT_EQ(d2xx().setTimeouts(handle_, kLongTimeOut, kLongTimeOut), FT_OK);
    // Asks for exactly the missing bytes. Joined to the first part they must give the whole block,
    // so the time-out dropped nothing.
    const Bytes rest = read(kPacingBlockBytes - static_cast<DWORD>(block.size()));
    block.insert(block.end(), rest.begin(), rest.end());
    EXPECT_EQ(block, expectedBlock(memory_, 96, 128)) << "the bytes came in order, none lost";
}

TEST_F(LinkPacingTest, UnpacedTheWholeReplyIsQueuedAtOnce)
{
    configure("0", "64 1000 1000 0", 1.0);
    send(rangeRequest(96, 128, kPartition));
    // Checked straight after the send with no wait between: a rate of 0 means no pacing.
    EXPECT_EQ(queued(handle_), kPacingBlockBytes);
    EXPECT_EQ(read(kPacingBlockBytes), expectedBlock(memory_, 96, 128));
}

TEST_F(LinkPacingTest, APartitionOfHundredsOfMegabytesIsGeneratedAsItIsRead)
{
    // 512 MB written into a ring of 400 MB that wrapped at ring sector 300,000.
    constexpr std::uint32_t kBase = 64;
    constexpr std::uint32_t kWritten = 1u << 20;
    constexpr std::uint32_t kLength = 819200;
    constexpr std::uint32_t kWrap = 300000;
    // The text repeats kBase, kWritten, kLength and kWrap in that order; change them together.
    configure("0", "64 1048576 819200 300000", 1.0);
    const std::uint32_t ringStart = kBase + 32;
    struct Case {
        const char* name;
        std::uint32_t ringSector;
        std::uint64_t streamSector;
    };
    // The oldest sector kept is 1048576 - 819200 = 229376, stored at the wrap. From there the
    // stream runs to the ring's end, sector 748575, and goes on at ring sector 0 up to 1048575,
    // just before the wrap.
    const Case cases[] = {
        {"oldest kept", kWrap, kWritten - kLength},
        {"last of the ring", kLength - 1, kWritten - kLength + (kLength - 1 - kWrap)},
        {"newest", kWrap - 1, kWritten - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        send(rangeRequest(ringStart + c.ringSector, 1, kPartition));
        const Bytes block = read(4 + kPacingSector);
        ASSERT_EQ(block.size(), 4 + kPacingSector);
        for (std::size_t i = 0; i < kPacingSector / 2; ++i) {
            // A sector holds 256 samples and 256 is not a multiple of 3, so a sector may begin
            // inside a frame. Stream sector 229376 begins with sample 58720256, which is channel 2
            // of frame 19573418.
            const std::uint64_t sample = c.streamSector * (kPacingSector / 2) + i;
            ASSERT_EQ(shared::readU16Le(block.data() + 4 + 2 * i), streamSample(sample / 3, static_cast<int>(sample % 3)))
                << i;
        }
        // Asks for the next block. A head with count 0 marks the end of the range.
        send(frame(41, 1));
        EXPECT_EQ(read(4), (Bytes{'S', 'C', 0, 0})) << "the range ends after its one sector";
    }
}

}  // namespace
