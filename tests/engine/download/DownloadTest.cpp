/*
 * Runs whole downloads against the simulated instrument and checks three views of each: the
 * requests on the wire, the events fired and the bytes of the trace file. Ranges are counted in
 * sectors of 512 bytes, with the header first and the sample ring behind it; a wrapped ring is
 * fetched in two parts so that the file runs from oldest to newest. Tests that stop or overlap a
 * download hold one block back, act while it is held and then release it, which makes their order
 * certain.
 */
#include "tests/engine/download/DownloadFixture.h"

#include "iozelvark/protocol/ByteOrder.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace zvtest {

namespace {

using Fired = EventRecorder::Fired;

constexpr qint32 kLongOperation = 2;
constexpr qint32 kDownloadRunning = 10;
constexpr qint32 kDownloadNotAcquiring = 2;
// Also fired at the end of a download that succeeded or was stopped, then with data 0; a refusal
// carries its code instead.
constexpr qint32 kDownloadFailed = 1;
constexpr qint32 kStarted = 3;
constexpr qint32 kProgress = 5;
constexpr qint32 kDownloadDone = 7;
constexpr qint32 kStopped = 8;

// Byte offsets in the trace file of the three counts that the copy of a wrapped ring rewrites.
constexpr std::size_t kFramesAt = 0x4206;
constexpr std::size_t kLostAt = 0x420C;
constexpr std::size_t kWrapAt = 0x4230;

// A ring of 100 sectors that took 150: ring sectors 40..99 are its oldest part.
constexpr SimMemory::Partition kWrappedTwoChannels{2, 150, 100, 40, 2};

std::vector<std::uint8_t> bytesAt(const std::vector<std::uint8_t>& file, std::size_t offset, std::size_t count)
{
    // A file that is too short gives an empty result, so the comparison fails instead of reading
    // past the end.
    if (file.size() < offset + count)
        return {};
    return {file.begin() + static_cast<std::ptrdiff_t>(offset), file.begin() + static_cast<std::ptrdiff_t>(offset + count)};
}

void putW32(std::vector<std::uint8_t>& file, std::size_t offset, std::uint32_t value)
{
    iozelvark::protocol::writeW32(file.data() + offset, value);
}

std::string rangePacket(std::uint32_t start, std::uint32_t length)
{
    char text[64];
    // Start and length go out high byte first. For start 0 and length 334, which is 0x14E, the
    // text is 0D 0A 04 00 00 00 00 00 00 01 4E 0D 0A.
    std::snprintf(text, sizeof text, "0D 0A 04 %02X %02X %02X %02X %02X %02X %02X %02X 0D 0A", start >> 24,
                  (start >> 16) & 0xFF, (start >> 8) & 0xFF, start & 0xFF, length >> 24, (length >> 16) & 0xFF,
                  (length >> 8) & 0xFF, length & 0xFF);
    return text;
}

std::vector<std::string> rangePackets(const std::vector<std::string>& wire)
{
    std::vector<std::string> packets;
    std::copy_if(wire.begin(), wire.end(), std::back_inserter(packets),
                 [](const std::string& event) { return event.starts_with("0D 0A 04"); });
    return packets;
}

}  // namespace

TEST_F(DownloadFixture, PartitionThatNeverWrappedIsCopiedAsItStands)
{
    setPartition(kPartition, {2, 10, 100, 0, 2});

    download(kPartition);

    // The 44 sectors are 34 of header and 10 of samples, asked for in one range because the ring
    // never wrapped; 44 * 512 gives the 22,528 bytes below.
    const std::vector<std::string> expectedWire{"41,1", "7,1", "8,0", rangePacket(0, 44), "17,2", "41,1"};
    EXPECT_EQ(rangeWire(), expectedWire);
    const std::vector<std::uint8_t> file = onlyFileBytes();
    EXPECT_EQ(file.size(), 22528u);
    EXPECT_TRUE(file == image(kPartition));
    // All 44 sectors fit in one block, so there is a single progress event and it reports 0 bytes
    // left.
    const std::vector<Fired> expectedEvents{
        messageEvent(kLongOperation),   statusChangeEvent(kDownloadRunning), statusChangeEvent(kDownloadRunning),
        importStatus(kStarted, 22528),  importStatus(kProgress, 0),          importStatus(kDownloadDone, 0),
        infoErrorEvent(0),              importStatus(kDownloadFailed, 0),            statusChangeEvent(kDownloadNotAcquiring)};
    EXPECT_EQ(downloadEvents(), expectedEvents);
}

TEST_F(DownloadFixture, BlocksReportTheBytesLeft)
{
    setPartition(kPartition, {2, 300, 1000, 0, 2});

    download(kPartition);

    // 334 sectors come in blocks of at most 128.
    EXPECT_TRUE(fired(kImportFileStatus, {kStarted, 171008}));
    const std::vector<Fired> events = downloadEvents();
    std::vector<Fired> progress;
    std::copy_if(events.begin(), events.end(), std::back_inserter(progress),
                 [](const Fired& event) { return event.dispid == kImportFileStatus && event.args[0] == kProgress; });
    // 334 * 512 = 171,008 bytes. Each full block takes 65,536, leaving 105,472 and then 39,936,
    // which is the last block of 78 sectors.
    const std::vector<Fired> expected{importStatus(kProgress, 105472), importStatus(kProgress, 39936),
                                      importStatus(kProgress, 0)};
    EXPECT_EQ(progress, expected);
    EXPECT_TRUE(onlyFileBytes() == image(kPartition));
}

TEST_F(DownloadFixture, OnAPacedLinkTheCopyTakesTheLinkTimeAndMatchesThePartition)
{
    // 1,000 kB of samples and 48 kB of header over a link of 300,000 bytes per second.
    constexpr double kLinkRate = 300000.0;
    setPartition(kPartition, {64, 2000, 2000, 0, 3});
    ASSERT_TRUE(sim().setLinkRate(0, kLinkRate));

    const double started = sim().now();
    download(kPartition);

    const std::vector<std::uint8_t> file = onlyFileBytes();
    EXPECT_EQ(file.size(), (2000u + 96u) * 512u);
    // The file's 1,073,152 bytes need about 3,577 ms at this rate. The simulated clock counts in
    // milliseconds, hence the factor of 1000.
    EXPECT_GE(sim().now() - started, static_cast<double>(file.size()) / kLinkRate * 1000.0) << "faster than the link";
    EXPECT_TRUE(file == image(kPartition));
    EXPECT_TRUE(fired(kImportFileStatus, {kDownloadDone, 0}));
}

TEST_F(DownloadFixture, WrappedRingIsCopiedOldestPartFirst)
{
    setPartition(kPartition, kWrappedTwoChannels);

    download(kPartition);

    // The ring starts at sector 34, behind the header. Its oldest sector, 40, is therefore at 34 +
    // 40 = 74 with 60 sectors up to the ring's end, and the newer 40 sectors follow from 34.
    const std::vector<std::string> expectedPackets{rangePacket(0, 34), rangePacket(74, 60), rangePacket(34, 40)};
    EXPECT_EQ(rangePackets(rangeWire()), expectedPackets);
    const std::vector<std::uint8_t> file = onlyFileBytes();
    // Counts are stored high word first, each word low byte first. 12,800 frames are 0x3200 and
    // read 00 00 00 32; 6,400 lost are 0x1900 and read 00 00 00 19; the 100 sectors of the ring
    // are 0x64 and read 00 00 64 00.
    EXPECT_EQ(bytesAt(file, kFramesAt, 4), (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x32}));
    EXPECT_EQ(bytesAt(file, kLostAt, 4), (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x19}));
    EXPECT_EQ(bytesAt(file, kWrapAt, 4), (std::vector<std::uint8_t>{0x00, 0x00, 0x64, 0x00}));
    // Beside the three counts, the file is the header and ring sectors 40..99, then 0..39.
    std::vector<std::uint8_t> expected = image(kPartition);
    ASSERT_EQ(file.size(), expected.size());
    // A frame of two channels takes 4 bytes. The ring keeps 100 sectors, or 12,800 frames; the 50
    // overwritten ones held 6,400.
    putW32(expected, kFramesAt, 100 * 512 / 4);
    putW32(expected, kLostAt, 50 * 512 / 4);
    putW32(expected, kWrapAt, 100);
    EXPECT_TRUE(file == expected);
    EXPECT_TRUE(fired(kImportFileStatus, {kDownloadDone, 0}));
}

// With three channels the oldest kept byte lies inside a frame; the copy starts on the next one.
TEST_F(DownloadFixture, WrappedRingOfThreeChannelsStartsOnAWholeFrame)
{
    setPartition(kPartition, {64, 150, 100, 40, 3});

    download(kPartition);

    const std::vector<QString> files = traceFiles();
    ASSERT_EQ(files.size(), 1u);
    const TraceContent content = read(files.front());
    // A frame takes 6 bytes here. The 50 lost sectors are 25,600 bytes, or 4,266.67 frames, so the
    // first whole one is 4,267. It begins 2 bytes into the kept 51,200, and the remaining 51,198
    // make 8,533 frames.
    EXPECT_EQ(content.header.lostSamples(), 4267u);
    EXPECT_EQ(content.header.samplesPerChannel(), 8533u);
    ASSERT_EQ(content.samples.size(), 8533u * 3);
    // The generator's pattern repeats every 2,048 frames, so the first kept frame must read 4267 %
    // 2048 = 171. A copy shifted by a sample or a frame fails here.
    for (std::size_t frame = 0; frame < 8533; ++frame)
        ASSERT_EQ(generatorFrame(content.samples, frame, 3), static_cast<std::int64_t>((4267 + frame) % 2048)) << frame;

    // The copy opens as a recording and replays each channel's own pattern.
    ASSERT_EQ(control().Open(files.front(), 0), 0);
    EXPECT_EQ(control().channels(), 3);
    std::vector<std::pair<qint32, std::vector<float>>> pages;
    QObject::connect(&control(), &iozelvark::IOZelvark::traceReady, [this, &pages](qint32 channel, qint32 point) {
        std::vector<float> values(static_cast<std::size_t>(control().sizeSlot()));
        // The samples are fetched before endPlotTraces, as the acknowledgement lets the next
        // channel come.
        EXPECT_TRUE(control().getSamples(channel, point, values.data(), control().sizeSlot()));
        pages.emplace_back(channel, std::move(values));
        control().endPlotTraces();
    });
    control().plotTraceFrame(0, 1);
    ASSERT_TRUE(pumpFor([&pages] { return pages.size() == 3; }));
    for (const auto& [channel, values] : pages) {
        ASSERT_FALSE(values.empty());
        const double coefficient = control().channelModel().coefficient(channel);
        for (std::size_t frame = 0; frame < values.size(); ++frame) {
            // The pattern continues from the 4,267 lost frames. Raw samples are centred on 32,768,
            // which stands for zero before the channel's coefficient is applied.
            const int sample = generatorSample(static_cast<std::uint32_t>(4267 + frame), channel);
            ASSERT_FLOAT_EQ(values[frame], static_cast<float>((sample - 32768) * coefficient)) << channel << " " << frame;
        }
    }
}

TEST_F(DownloadFixture, StartsThatAreRefusedReportTheirCode)
{
    setPartition(3, {2, 0, 100, 0, 2});
    const struct {
        int partition;
        qint32 code;
    } cases[] = {{0, 6}, {5, 6}, {3, 5}};
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.partition);
        clearFired();
        sim().clearWireLog(0);

        download(refused.partition);

        EXPECT_TRUE(fired(kInfoError, {refused.code, 0})) << describe(downloadEvents());
        EXPECT_TRUE(fired(kImportFileStatus, {kDownloadFailed, refused.code}));
        // A refusal has to come before any range is requested.
        EXPECT_TRUE(rangePackets(wireFramesAndPackets(0)).empty());
    }
    EXPECT_TRUE(traceFiles().empty());
}

TEST_F(DownloadFixture, NothingHappensWhileAcquiring)
{
    setPartition(kPartition, {2, 10, 100, 0, 2});
    ASSERT_TRUE(startAcquiring());
    // Clears the traffic and events of starting the acquisition, so that what remains could come
    // only from the attempt below.
    sim().clearWireLog(0);
    clearFired();

    start(kPartition);
    // A member that waits for the link thread: a queued download would have run before it.
    control().beep();

    EXPECT_TRUE(downloadEvents().empty());
    const std::vector<std::string> wire = wireFramesAndPackets(0);
    EXPECT_EQ(std::count(wire.begin(), wire.end(), "41,1"), 0);
    EXPECT_TRUE(rangePackets(wire).empty());
    EXPECT_TRUE(traceFiles().empty());
}

TEST_F(DownloadFixture, SecondStartIsRefusedWhileTheFirstRuns)
{
    // The long read timeout keeps the held block from ending the download as a failed read.
    openWithReadTimeout(std::chrono::minutes(10));
    setPartition(kPartition, {2, 300, 1000, 0, 2});
    ASSERT_TRUE(holdBlock(1));
    start(kPartition);
    ASSERT_TRUE(waitUntilHeld());

    start(kPartition);
    ASSERT_TRUE(memory_.releaseRange(0));
    // The refused start fires a closing status event too, so two are awaited.
    ASSERT_TRUE(waitForEnd(2));

    const std::vector<Fired> events = downloadEvents();
    const auto first = std::find(events.begin(), events.end(), infoErrorEvent(0));
    const auto second = std::find(events.begin(), events.end(), infoErrorEvent(40));
    // The refusal is reported only after the first download has finished. If either event is
    // missing, its iterator is end() and one half of the condition fails.
    EXPECT_TRUE(first < second && second != events.end());
    EXPECT_TRUE(fired(kImportFileStatus, {kDownloadFailed, 40}));
    EXPECT_TRUE(onlyFileBytes() == image(kPartition));
}

TEST_F(DownloadFixture, StopByStateEndsAfterTheBlockInHand)
{
    openWithReadTimeout(std::chrono::minutes(10));
    setPartition(kPartition, {2, 300, 1000, 0, 2});
    ASSERT_TRUE(holdBlock(0));
    start(kPartition);
    ASSERT_TRUE(waitUntilHeld());

    // Asked for while the first block is held, so the download notices it only once that block has
    // arrived and been copied.
    EXPECT_EQ(control().aborting(2), 0);
    ASSERT_TRUE(memory_.releaseRange(0));
    ASSERT_TRUE(waitForEnd());

    const std::vector<std::string> wire = rangeWire();
    // 17,0 follows the range request instead of the 41,1 that closes a complete download.
    const std::vector<std::string> expectedWire{"41,1", "7,1", "8,0", rangePacket(0, 334), "17,2", "17,0"};
    EXPECT_EQ(wire, expectedWire);
    const std::vector<Fired> events = downloadEvents();
    const std::vector<Fired> tail{importStatus(kStarted, 171008), importStatus(kProgress, 105472),
                                  importStatus(kStopped, 0),       infoErrorEvent(0),
                                  importStatus(kDownloadFailed, 0),        statusChangeEvent(kDownloadNotAcquiring)};
    // Guards the subtraction below, which would step before the beginning if fewer events had been
    // fired.
    ASSERT_GE(events.size(), tail.size());
    EXPECT_EQ(std::vector<Fired>(events.end() - static_cast<std::ptrdiff_t>(tail.size()), events.end()), tail);
    // One block of 128 sectors was kept, 65,536 bytes.
    EXPECT_EQ(QFileInfo(traceFiles().front()).size(), 65536);
}

TEST_F(DownloadFixture, AbortDownloadAlsoReportsTheBytesLeft)
{
    openWithReadTimeout(std::chrono::minutes(10));
    setPartition(kPartition, {2, 300, 1000, 0, 2});
    ASSERT_TRUE(holdBlock(0));
    start(kPartition);
    ASSERT_TRUE(waitUntilHeld());

    control().abortDownload();
    ASSERT_TRUE(memory_.releaseRange(0));
    ASSERT_TRUE(waitForEnd());

    EXPECT_EQ(rangeWire().back(), "17,0");
    const std::vector<Fired> events = downloadEvents();
    // Unlike a stop by aborting(2), this one fires the stopped status twice, first with the bytes
    // left: (334 - 128) * 512 = 105,472.
    const std::vector<Fired> tail{importStatus(kProgress, 105472), importStatus(kStopped, 105472),
                                  importStatus(kStopped, 0),       infoErrorEvent(0),
                                  importStatus(kDownloadFailed, 0),        statusChangeEvent(kDownloadNotAcquiring)};
    ASSERT_GE(events.size(), tail.size());
    EXPECT_EQ(std::vector<Fired>(events.end() - static_cast<std::ptrdiff_t>(tail.size()), events.end()), tail);

    // The stop took nothing of the next download.
    clearFired();
    download(kPartition);
    // Also expects a single file, so the cut copy may not remain beside the complete one.
    EXPECT_TRUE(onlyFileBytes() == image(kPartition));
}

// Close in the middle of a transfer ends it as the operator's stop does, without the blocks
// after the one in hand.
TEST_F(DownloadFixture, CloseStopsTheDownloadAtItsNextBlock)
{
    openWithReadTimeout(std::chrono::minutes(10));
    setPartition(kPartition, {2, 300, 1000, 0, 2});
    ASSERT_TRUE(holdBlock(0));
    start(kPartition);
    ASSERT_TRUE(waitUntilHeld());
    // Taken while the block is held, so that the blocks sent after the close can be counted from
    // here.
    const unsigned int sentBeforeClose = memory_.rangeState(0).blocksSent;

    EXPECT_TRUE(control().Close());
    ASSERT_TRUE(memory_.releaseRange(0));
    // Close returns while the transfer is still held; readyToClose tells when the download and the
    // close behind it are done.
    ASSERT_TRUE(pumpFor([this] { return control().readyToClose(); }));

    EXPECT_EQ(memory_.rangeState(0).blocksSent, sentBeforeClose + 1) << "only the block in hand";
    // The stop goes out before the port is closed, so the instrument is not left sending.
    const std::vector<std::string> expectedWire{"41,1", "7,1", "8,0", rangePacket(0, 334), "17,2", "17,0", "close"};
    EXPECT_EQ(rangeWire(), expectedWire);
    EXPECT_TRUE(fired(kImportFileStatus, {kStopped, 105472})) << describe(downloadEvents());
    EXPECT_FALSE(fired(kImportFileStatus, {kDownloadDone, 0}));
    EXPECT_EQ(QFileInfo(traceFiles().front()).size(), 65536);
    EXPECT_FALSE(control().linked());
}

}  // namespace zvtest
