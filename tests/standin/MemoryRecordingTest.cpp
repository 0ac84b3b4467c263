/*
 * Drives a simulated instrument through acquisition and recording, and checks the sector counts,
 * start time and site that its header regions report. The host starts acquisition, waits until the
 * info record confirms it, and only then starts the recording. Since recording goes on while the
 * test looks, counts are compared with the frames made just before and just after. The gap tests
 * then fetch a running recording block by block up to its end mark, and check that the live stream
 * continues from there.
 */
#include "standin/exports/SimControl.h"
#include "tests/engine/orchestration/SimRecording.h"
#include "tests/support/RampSignal.h"
#include "tests/support/SimFixture.h"
#include "tests/support/SimMemory.h"

#include <QDate>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using zvtest::SimRecording;
using zvtest::streamSample;
using Bytes = std::vector<std::uint8_t>;

constexpr DWORD kInfoSize = 48;
// Byte offset of word 3, in a record of 2-byte words sent low byte first. The recording flag is
// found the same way in word 20.
constexpr std::size_t kAcquiringByte = 2 * 3;
constexpr std::size_t kRecordingByte = 2 * 20;
// Three channels of 2 bytes each.
constexpr std::uint64_t kFrameBytes = 6;
// The 96 sectors in front of the ring; the expected ring length is the memory size less these.
constexpr std::uint32_t kHeaderSectors = 64 + 32;
// Simulated time enough for any start, even on a loaded machine.
constexpr double kGenerousMs = 600000;

class MemoryRecordingTest : public zvtest::SimFixture {
protected:
    // The signal is configured before the node is opened, so the handle belongs to the instrument
    // that makes the ramp.
    void SetUp() override
    {
        SimFixture::SetUp();
        ASSERT_EQ(sim().configure(zvtest::kRampSignal), 0);
        ASSERT_TRUE(recording_.loaded());
        ASSERT_TRUE(sim().setTimeScale(1000));
        handle_ = openNode(0, 4000);
        ASSERT_NE(handle_, nullptr);
    }

    void TearDown() override { d2xx().close(handle_); }

    Bytes info() const { return exchange(handle_, frame(1, 0), kInfoSize); }

    // Polls the InfoBlock until the byte is set (or cleared), or until the simulated time
    // passes limitMs.
    bool pollUntilSet(std::size_t byte, double limitMs, bool set = true) const
    {
        // The limit counts simulated time, so it does not depend on the time scale. A reply of the
        // wrong length is passed over and asked for again.
        const double end = sim().now() + limitMs;
        while (sim().now() < end) {
            const Bytes reply = info();
            if (reply.size() == kInfoSize && (reply[byte] != 0) == set)
                return true;
        }
        return false;
    }

    // Starting a recording has no effect without acquisition, so the helper waits for the
    // confirmation before it returns.
    void acquire() const
    {
        exchange(handle_, frame(10, 1), 0);
        ASSERT_TRUE(pollUntilSet(kAcquiringByte, kGenerousMs));
    }

    // A, B and W as of now, with the frames made just before and just after.
    struct Sample {
        // The count read lies between what the two frame counts allow, which makes an exact
        // comparison unnecessary while recording runs.
        SimRecording::Counts counts;
        unsigned int framesBefore = 0;
        unsigned int framesAfter = 0;
    };
    Sample sample() const
    {
        Sample s;
        s.framesBefore = sim().streamCounters(0).framesMade;
        DWORD queued = 0;
        // The queue count is not used. The instruments run inside driver calls, so this call gives
        // the recording its chance to advance before the header is read.
        d2xx().getQueueStatus(handle_, &queued);
        s.counts = SimRecording::countsOf(sim().headerRegion(0, 0));
        s.framesAfter = sim().streamCounters(0).framesMade;
        return s;
    }

    // Counts whole sectors only: 2560 frames give 15360 / 512 = 30, while 86 frames give 516 bytes
    // and so 1.
    static std::uint32_t sectorsOf(unsigned int frames) { return static_cast<std::uint32_t>(frames * kFrameBytes / 512); }

    SimRecording recording_;
    FT_HANDLE handle_ = nullptr;
};

TEST_F(MemoryRecordingTest, StartAfterTheDelaySetsBothWordsAndTheStartTime)
{
    ASSERT_TRUE(recording_.setDelay(0, 800));
    acquire();
    // Taken before the command goes out, so the measured time cannot come out shorter than the
    // delay itself.
    const double sent = sim().now();
    exchange(handle_, frame(10, 2), 0);
    ASSERT_TRUE(pollUntilSet(kRecordingByte, kGenerousMs));
    EXPECT_GE(sim().now() - sent, 800.0);
    const Bytes status = exchange(handle_, frame(20, 2), 48);
    ASSERT_EQ(status.size(), 48u);
    EXPECT_EQ(status[2 * 4], 1) << "StatusBlock word 4";
    const std::vector<int> start = SimRecording::startTimeOf(sim().headerRegion(0, 0));
    ASSERT_EQ(start.size(), 6u);
    EXPECT_EQ(start[5], QDate::currentDate().year() % 100) << "the instrument clock's year, not the region's default";
    const unsigned int frames = sim().streamCounters(0).framesMade;
    // At 128 frames per second, 1800 ms after the command allows at most 128 + 1 frames. Frames
    // made during acquisition or the delay must not be included.
    EXPECT_LE(frames, (sim().now() - sent - 800) * 128 / 1000 + 1) << "the frame count starts again with the recording";
}

TEST_F(MemoryRecordingTest, WrittenSectorsFollowTheFramesMade)
{
    acquire();
    exchange(handle_, frame(10, 2), 0);
    ASSERT_TRUE(pollUntilSet(kRecordingByte, kGenerousMs));
    for (int look = 0; look < 5; ++look) {
        const double until = sim().now() + 3000;
        // Asking for the info record keeps driver calls coming while 3 s pass. That is 384 frames
        // or 4.5 sectors, so the count grows between looks.
        while (sim().now() < until)
            info();
        const Sample s = sample();
        EXPECT_GE(s.counts.written, sectorsOf(s.framesBefore));
        EXPECT_LE(s.counts.written, sectorsOf(s.framesAfter));
        EXPECT_EQ(s.counts.wrap, 0u);
    }
    // 4194304 - 96 = 4194208 sectors.
    EXPECT_EQ(sample().counts.length, (1u << 22) - kHeaderSectors) << "the default memory less the header sectors";
}

TEST_F(MemoryRecordingTest, ARingOfTheMemorySizeWrapsAtTheNextWriteSector)
{
    constexpr std::uint32_t kRing = 10;
    // Leaves room for only 10 ring sectors, so the ring wraps within a short recording.
    ASSERT_TRUE(sim().setMemorySectors(0, kHeaderSectors + kRing));
    acquire();
    exchange(handle_, frame(10, 2), 0);
    ASSERT_TRUE(pollUntilSet(kRecordingByte, kGenerousMs));
    Sample s = sample();
    // Waits for more than 34 sectors, which is past the third time round. With 35 written, the
    // next write sector is 35 % 10 = 5.
    while (s.counts.written <= 3 * kRing + 4)
        s = sample();
    EXPECT_EQ(s.counts.length, kRing);
    EXPECT_EQ(s.counts.wrap, s.counts.written % kRing);
}

TEST_F(MemoryRecordingTest, JoiningFindsARecordingAlreadyRunning)
{
    // 2560 frames are 20 s at 128 per second, or 30 sectors. The test sends no start command of
    // its own, yet both flags must already be set.
    ASSERT_TRUE(recording_.join(0, 2560));
    const Bytes reply = info();
    ASSERT_EQ(reply.size(), kInfoSize);
    EXPECT_EQ(reply[kAcquiringByte], 1);
    EXPECT_EQ(reply[kRecordingByte], 1);
    const Sample s = sample();
    EXPECT_GE(s.framesBefore, 2560u);
    EXPECT_GE(s.counts.written, sectorsOf(s.framesBefore));
    EXPECT_LE(s.counts.written, sectorsOf(s.framesAfter));
}

// A recording that ends stays in the partition of the site it was made at, header, start time
// and counts with it, and the next site becomes the current one; the next recording goes there.
TEST_F(MemoryRecordingTest, AnEndedRecordingStaysInItsSiteAndTheNextSiteIsCurrent)
{
    constexpr std::size_t kSiteWordByte = 2 * 14;
    // Gives -1 for a reply of the wrong length, which equals no site.
    const auto currentSite = [this] {
        const Bytes status = exchange(handle_, frame(20, 2), 48);
        return status.size() == 48 ? status[kSiteWordByte] : -1;
    };
    ASSERT_EQ(currentSite(), 1);
    for (const int site : {1, 2}) {
        SCOPED_TRACE(site);
        acquire();
        exchange(handle_, frame(10, 2), 0);
        ASSERT_TRUE(pollUntilSet(kRecordingByte, kGenerousMs));
        const double until = sim().now() + 3000;
        while (sim().now() < until)
            info();
        // The running recording is read through partition 0. After it ends, the same data must be
        // found in the partition numbered like its site.
        const Bytes made = sim().headerRegion(0, 0);
        exchange(handle_, frame(4, 1), 0);
        // Waits for the acquisition flag to clear, because the site moves on only when the
        // recording has ended.
        ASSERT_TRUE(pollUntilSet(kAcquiringByte, kGenerousMs, false));

        EXPECT_EQ(currentSite(), site + 1);
        const Bytes kept = sim().headerRegion(0, site);
        EXPECT_EQ(SimRecording::startTimeOf(kept), SimRecording::startTimeOf(made));
        // Not an equality: sectors may still be written between reading the region above and the
        // stop taking effect.
        EXPECT_GE(SimRecording::countsOf(kept).written, SimRecording::countsOf(made).written);
        EXPECT_GT(SimRecording::countsOf(kept).written, 0u);
    }
    // Compares site 3, now current but never recorded at, with site 2, so that a recording copied
    // into the next site would show.
    EXPECT_NE(SimRecording::countsOf(sim().headerRegion(0, 3)).written, SimRecording::countsOf(sim().headerRegion(0, 2)).written)
        << "a site the instrument did not record at keeps what it held";
}

TEST_F(MemoryRecordingTest, WithoutAcquisitionNothingRecords)
{
    exchange(handle_, frame(10, 2), 0);
    // The poll has to run out its full 2 s, since the absence of a recording cannot be seen any
    // sooner.
    EXPECT_FALSE(pollUntilSet(kRecordingByte, 2000));
}

TEST_F(MemoryRecordingTest, AFaultDropsTheAcquisitionInsteadOfRecording)
{
    acquire();
    // Set after acquisition is confirmed, so that it acts on the recording command and not on the
    // start of acquisition.
    ASSERT_TRUE(sim().setFault(0, ZV_FAULT_RECORDING_DROPS_ACQUISITION, 0, false));
    exchange(handle_, frame(10, 2), 0);
    EXPECT_TRUE(pollUntilSet(kAcquiringByte, kGenerousMs, false));
    EXPECT_EQ(info()[kRecordingByte], 0);
}

TEST_F(MemoryRecordingTest, AFaultKeepsTheRecordingUnconfirmed)
{
    acquire();
    ASSERT_TRUE(sim().setFault(0, ZV_FAULT_RECORDING_NEVER_CONFIRMS, 0, false));
    exchange(handle_, frame(10, 2), 0);
    // Only the confirmation is missing: the flag stays clear for the whole 3 s while acquisition
    // continues.
    EXPECT_FALSE(pollUntilSet(kRecordingByte, 3000));
    EXPECT_NE(info()[kAcquiringByte], 0) << "acquisition goes on";
}

// The gap: the recording from its first sector, the end mark, the StreamReply, the stream.
class GapTransferTest : public MemoryRecordingTest {
protected:
    // Opens a transfer from the given sector with a count of 0. Both numbers are sent high byte
    // first, unlike the words in replies: sector 4 gives 00 00 00 04 00 00 00 00.
    static std::string gapRequest(std::uint32_t first)
    {
        std::string packet = "\r\n\x04";
        for (const std::uint32_t value : {first, 0u}) {
            for (int shift = 24; shift >= 0; shift -= 8)
                packet += static_cast<char>(value >> shift & 0xFF);
        }
        return frame(41, 1) + frame(7, 1) + frame(8, 0) + packet + "\r\n" + frame(27, 1);
    }

    static std::uint16_t sampleAt(const Bytes& bytes, std::size_t index)
    {
        return static_cast<std::uint16_t>(bytes[2 * index] | bytes[2 * index + 1] << 8);
    }

    // Every block of the gap until its end mark; false on a malformed head.
    bool readGap(std::uint32_t first, Bytes& payload) const
    {
        // The first pass sends the opening request; later passes only ask for the next block. The
        // limit of 1000 blocks keeps a gap without an end mark from looping forever.
        std::string request = gapRequest(first);
        for (int block = 0; block < 1000; ++block) {
            const Bytes head = exchange(handle_, request, 4);
            if (head.size() != 4 || head[0] != 'S' || head[1] != 'C')
                return false;
            const std::size_t sectors = head[2] | head[3] << 8;
            // A head with count 0 is the end mark and carries no sectors.
            if (sectors == 0)
                return true;
            // The empty request sends nothing new and just reads the sectors that follow the head.
            const Bytes data = exchange(handle_, "", static_cast<DWORD>(sectors * 512));
            if (data.size() != sectors * 512)
                return false;
            // Only complete blocks are added, so after a failure the payload still holds the good
            // blocks before it.
            payload.insert(payload.end(), data.begin(), data.end());
            request = frame(41, 1);
        }
        return false;
    }
};

TEST_F(GapTransferTest, RecordingThenReplyThenStreamFromTheNextWholeFrame)
{
    ASSERT_TRUE(sim().setTimeScale(1));
    ASSERT_TRUE(recording_.join(0, 2560));
    constexpr std::uint32_t kFirst = 4;
    Bytes payload;
    ASSERT_TRUE(readGap(kFirst, payload));
    // 2560 frames fill 30 sectors, and skipping the first 4 leaves at least 26. There may be more,
    // as recording goes on during the transfer.
    ASSERT_GE(payload.size(), (30 - kFirst) * 512u);
    // Sector 4 begins with sample 1024, which is channel 1 of frame 341, so the payload need not
    // start on a frame.
    const std::uint64_t firstSample = kFirst * 256u;
    for (std::size_t i = 0; i < payload.size() / 2; ++i) {
        const std::uint64_t sample = firstSample + i;
        ASSERT_EQ(sampleAt(payload, i), streamSample(sample / 3, static_cast<int>(sample % 3))) << i;
    }
    const Bytes reply = exchange(handle_, "", 16);
    ASSERT_EQ(reply.size(), 16u);
    EXPECT_EQ(reply[0], 0x55);
    EXPECT_EQ(reply[1], 0xAA);
    // The counter comes high word first, each word low byte first: 2560 arrives as 00 00 00 0A.
    const std::uint32_t counter = std::uint32_t{reply[2]} << 16 | std::uint32_t{reply[3]} << 24 | reply[4] | std::uint32_t{reply[5]} << 8;
    // If the gap ends inside a frame, the stream sends that frame again from its start. With 27
    // sectors read, (1024 + 6912) / 3 is 2645 with one sample over, so the stream begins at frame
    // 2645.
    EXPECT_EQ(counter, (firstSample + payload.size() / 2) / 3) << "the frame after the last whole one";
    // 48 bytes are 24 samples, or 8 frames of 3 channels, beginning with the frame that the
    // counter names.
    const Bytes block = exchange(handle_, "", 48);
    ASSERT_EQ(block.size(), 48u);
    for (std::size_t i = 0; i < 24; ++i)
        EXPECT_EQ(sampleAt(block, i), streamSample(counter + i / 3, static_cast<int>(i % 3))) << i;
    exchange(handle_, frame(27, 0) + frame(20, 0), 0);
}

// With the fault a gap of count 0 ends where a sector and a frame end together: 32 whole
// sectors recorded (and more while the gap runs) give a gap of a multiple of 3 sectors at 3
// channels, and the stream goes on from the frame after it.
TEST_F(GapTransferTest, AGapEndingOnAWholeFrameStopsAtASharedEnd)
{
    // 1536 is the smallest size that both 512-byte sectors and 6-byte frames divide: 3 sectors or
    // 256 frames.
    constexpr std::size_t kSharedEnd = 3 * 512;
    ASSERT_TRUE(sim().setTimeScale(1));
    // 2740 frames are 16440 bytes, or 32 whole sectors. That is no multiple of 3, so the gap must
    // not simply end at the last whole sector; 30 is the lowest shared end it can have.
    ASSERT_TRUE(recording_.join(0, 2740));
    ASSERT_TRUE(sim().setFault(0, ZV_FAULT_GAP_ENDS_ON_WHOLE_FRAME, 0, true));
    Bytes payload;
    ASSERT_TRUE(readGap(0, payload));
    ASSERT_GE(payload.size(), 30 * 512u);
    EXPECT_EQ(payload.size() % kSharedEnd, 0u);
    const Bytes reply = exchange(handle_, "", 16);
    ASSERT_EQ(reply.size(), 16u);
    const std::uint32_t counter = std::uint32_t{reply[2]} << 16 | std::uint32_t{reply[3]} << 24 | reply[4] | std::uint32_t{reply[5]} << 8;
    // No sample is left over here, so the stream starts right after the payload: 15360 bytes give
    // frame 2560.
    EXPECT_EQ(counter, payload.size() / 6);
    exchange(handle_, frame(27, 0) + frame(20, 0), 0);
}

TEST_F(GapTransferTest, FaultyHeadsEndTheGap)
{
    zvtest::SimMemory memory;
    ASSERT_TRUE(memory.loaded());
    // 12800 frames are 150 sectors, more than one block of 128, so there is a second block for the
    // fault to strike.
    ASSERT_TRUE(recording_.join(0, 128 * 100));
    for (const int fault : {ZV_RANGE_UNMARKED, ZV_RANGE_SHORT_HEAD}) {
        ASSERT_TRUE(memory.setRangeFault(0, fault, 1));
        Bytes payload;
        EXPECT_FALSE(readGap(0, payload)) << fault;
        EXPECT_EQ(payload.size(), 128u * 512) << "one good block first";
        DWORD queued = 0;
        d2xx().getQueueStatus(handle_, &queued);
        EXPECT_EQ(queued, 0u) << "nothing follows the faulty head";
        // The request that fetches the next block of an open gap gets no answer after a faulty
        // head.
        EXPECT_EQ(exchange(handle_, frame(41, 1), 4).size(), 0u) << "the gap is closed";
    }
}

TEST_F(GapTransferTest, StopEndsTheTransfer)
{
    ASSERT_TRUE(recording_.join(0, 128 * 100));
    const Bytes head = exchange(handle_, gapRequest(0), 4);
    ASSERT_EQ(head.size(), 4u);
    // Empties the first block from the queue, so the check below cannot mistake leftover bytes for
    // a new head.
    exchange(handle_, "", static_cast<DWORD>((head[2] | head[3] << 8) * 512));
    // With 150 sectors recorded, 22 or more are still to come. The silence that follows is
    // therefore due to the stop and not to the end of the data.
    exchange(handle_, frame(27, 0), 0);
    EXPECT_EQ(exchange(handle_, frame(41, 1), 4).size(), 0u);
}

}  // namespace
