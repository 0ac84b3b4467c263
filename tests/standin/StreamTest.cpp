/*
 * Runs a simulated instrument through its streaming commands and checks what the host reads, byte
 * by byte. The fixture loads a ramp signal in which a sample's value follows from its frame number
 * and channel, so a lost, doubled or shifted frame shows up as a wrong number. Tests start
 * acquisition first unless the node is configured as already acquiring, then send 20,1, take the
 * frame counter from the reply and compare the following blocks against it. Replies and blocks
 * come through the same handle, so they must be read in the order they were queued.
 */
#include "tests/support/RampSignal.h"
#include "tests/support/SimFixture.h"

#include "standin/exports/SimControl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace {

using zvtest::SimFixture;

constexpr DWORD kReplySize = 16;
// Eight frames of three channels with two bytes a sample make 48 bytes, or 24 samples, a block.
constexpr DWORD kBlockBytes = 8 * 3 * 2;

class StreamTest : public SimFixture {
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        ASSERT_EQ(sim().configure(zvtest::kRampSignal), 0);
        ASSERT_TRUE(sim().setTimeScale(1000));
        handle_ = openNode(0, 4000);
        ASSERT_NE(handle_, nullptr);
    }

    void TearDown() override { d2xx().close(handle_); }

    // Starts acquisition and waits, polling the InfoBlock, until the instrument confirms it.
    void acquire()
    {
        exchange(handle_, frame(10, 1), 0);
        for (int poll = 0; poll < 1000; ++poll) {
            // Byte 6 is the low byte of InfoBlock word 3, which turns nonzero once acquisition
            // runs.
            const std::vector<std::uint8_t> info = exchange(handle_, frame(1, 0), 48);
            ASSERT_EQ(info.size(), 48u);
            if (info[6] != 0)
                return;
        }
        FAIL() << "acquisition never confirmed";
    }

    static std::uint32_t counterOf(const std::vector<std::uint8_t>& reply)
    {
        // The high word comes first, but each word has its low byte first. Bytes 2 to 5 of 01 00
        // 02 03 give 0x00010302, or 66306. The reply must hold at least six bytes.
        return std::uint32_t{reply[2]} << 16 | std::uint32_t{reply[3]} << 24 | reply[4] | std::uint32_t{reply[5]} << 8;
    }

    std::vector<std::uint16_t> readBlock()
    {
        // The buffer is sized before the read, so the result has 24 samples even after a short
        // read, which the check on the count reports.
        std::vector<std::uint8_t> bytes(kBlockBytes);
        DWORD read = 0;
        d2xx().read(handle_, bytes.data(), kBlockBytes, &read);
        EXPECT_EQ(read, kBlockBytes);
        std::vector<std::uint16_t> samples;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            samples.push_back(static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8));
        return samples;
    }

    DWORD queued() const
    {
        DWORD bytes = 0;
        d2xx().getQueueStatus(handle_, &bytes);
        return bytes;
    }

    FT_HANDLE handle_ = nullptr;
};

TEST_F(StreamTest, BlocksCarryThePatternFrameAfterFrame)
{
    acquire();
    const std::vector<std::uint8_t> reply = exchange(handle_, frame(20, 1), kReplySize);
    ASSERT_EQ(reply.size(), kReplySize);
    EXPECT_EQ(reply[0], 0x55);
    EXPECT_EQ(reply[1], 0xAA);
    // From here the local name hides the frame() helper, so commands have to be built above this
    // line.
    std::uint32_t frame = counterOf(reply);
    for (int block = 0; block < 4; ++block) {
        const std::vector<std::uint16_t> samples = readBlock();
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // Samples are interleaved: i / 3 is the frame within the block and i % 3 the channel.
            // The ramp wraps after 2048 frames, so channel 2 of frame 2050 reads 16384 + 16 * 2 +
            // 2 = 16418.
            const std::uint32_t f = frame + static_cast<std::uint32_t>(i / 3);
            ASSERT_EQ(samples[i], 16384 + 16 * (f % 2048) + i % 3) << block << " " << i;
        }
        frame += 8;
    }
}

TEST_F(StreamTest, HoldEndsAtABlockAndResumeAnswersTheCounter)
{
    acquire();
    exchange(handle_, frame(20, 1), kReplySize);
    readBlock();
    exchange(handle_, frame(20, 3), 0);
    const DWORD held = queued();
    // A remainder would mean that the hold cut a block in two. An empty queue passes as well.
    EXPECT_EQ(held % kBlockBytes, 0u);
    std::vector<std::uint8_t> drained(held);
    DWORD read = 0;
    d2xx().read(handle_, drained.data(), held, &read);
    // At a hundred times the pace, a stream still running would have much more simulated time to
    // queue something.
    ASSERT_TRUE(sim().setTimeScale(100000));
    EXPECT_EQ(queued(), 0u) << "nothing while held";
    // Back to the fixture's pace: at this one the resumed stream outruns a loaded host.
    ASSERT_TRUE(sim().setTimeScale(1000));
    const std::vector<std::uint8_t> reply = exchange(handle_, frame(20, 4), kReplySize);
    ASSERT_EQ(reply.size(), kReplySize);
    EXPECT_EQ(reply[0], 0x55);
    const std::vector<std::uint16_t> next = readBlock();
    EXPECT_EQ(next[0], 16384 + 16 * (counterOf(reply) % 2048)) << "the block after the reply starts at its counter";
}

TEST_F(StreamTest, StopOfAcquisitionEndsTheStream)
{
    acquire();
    exchange(handle_, frame(20, 1), kReplySize);
    exchange(handle_, frame(4, 1), 0);
    // The blocks still queued are taken out before the InfoBlock is asked for, since its reply is
    // read through the same handle.
    const DWORD left = queued();
    EXPECT_EQ(left % kBlockBytes, 0u);
    std::vector<std::uint8_t> drained(left);
    DWORD read = 0;
    d2xx().read(handle_, drained.data(), left, &read);
    const std::vector<std::uint8_t> info = exchange(handle_, frame(1, 0), 48);
    ASSERT_EQ(info.size(), 48u);
    EXPECT_EQ(info[6], 0);
    EXPECT_EQ(queued(), 0u);
}

// Left acquiring by an earlier host: the InfoBlock says so before any 10,1, frames count from
// the bus's start, and 20,1 streams at once. Channel 1 carries a 2 Hz sine of 1,000 counts, in
// step with the frames the pattern of channels 0 and 2 tells.
TEST_F(StreamTest, AnInstrumentLeftAcquiringStreamsOn20Comma1WithItsSine)
{
    // The node is configured anew, so the handle from SetUp is closed first. TearDown closes the
    // one opened below.
    d2xx().close(handle_);
    ASSERT_EQ(sim().configure(zvtest::kRampSignal
                              + std::string("nodes = 1\nnode.0.acquiring = 1\nnode.0.sine = 1 2 1000\ntime_scale = 1000\n")),
              0);
    handle_ = openNode(0, 4000);
    ASSERT_NE(handle_, nullptr);
    const std::vector<std::uint8_t> info = exchange(handle_, frame(1, 0), 48);
    ASSERT_EQ(info.size(), 48u);
    EXPECT_EQ(info[6], 1) << "InfoBlock word 3";

    const std::vector<std::uint8_t> reply = exchange(handle_, frame(20, 1), kReplySize);
    ASSERT_EQ(reply.size(), kReplySize);
    EXPECT_EQ(reply[0], 0x55);
    EXPECT_GT(counterOf(reply), 0u) << "frames made since the start, before the host came";
    std::uint32_t first = counterOf(reply);
    for (int block = 0; block < 4; ++block) {
        const std::vector<std::uint16_t> samples = readBlock();
        ASSERT_EQ(samples.size(), 24u);
        for (std::size_t f = 0; f < 8; ++f) {
            const std::uint32_t frameNumber = first + static_cast<std::uint32_t>(f);
            ASSERT_EQ(samples[3 * f], 16384 + 16 * (frameNumber % 2048)) << block << " " << f;
            ASSERT_EQ(samples[3 * f + 2], 16384 + 16 * (frameNumber % 2048) + 2);
            // Dividing by 128 turns the frame number into seconds. At 2 Hz a period lasts 64
            // frames, so frame 16 is at the crest, 32768 + 1000 = 33768. The tolerance of one
            // count allows for rounding.
            const double wave = 1000 * std::sin(2 * std::numbers::pi * 2 * frameNumber / 128.0);
            ASSERT_NEAR(samples[3 * f + 1], 32768 + wave, 1) << block << " " << f;
        }
        first += 8;
    }
    const std::vector<std::string> events = sim().wireEvents(0);
    // Shows that the stream came without a start command from this test.
    EXPECT_EQ(std::count(events.begin(), events.end(), "rx frame 10,1"), 0);
}

}  // namespace
