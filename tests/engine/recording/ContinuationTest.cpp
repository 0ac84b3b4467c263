#include "tests/engine/recording/RecordingFixture.h"

#include "platform/files/File.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using iozelvark::protocol::HeaderImage;
using zvtest::generatorFrame;
using zvtest::kInfoError;
using zvtest::kMessage;
using zvtest::kStatusChange;
using zvtest::PageHost;
using zvtest::pumpFor;
using zvtest::TraceContent;
using zvtest::Watchdog;

using Bytes = std::vector<std::uint8_t>;

Bytes headerBytesAt(const HeaderImage& image, std::size_t offset, std::size_t count)
{
    const auto bytes = image.bytes().subspan(offset, count);
    return Bytes(bytes.begin(), bytes.end());
}

HeaderImage headerOf(const QString& path)
{
    HeaderImage header;
    platform::File file;
    if (file.open(path.toStdString(), platform::File::Mode::OpenExisting))
        file.readAt(0, header.bytes());
    return header;
}

// The generator frame of the frame that ends at byte end of the file.
std::int64_t frameEndingAt(const QString& path, std::int64_t end)
{
    platform::File file;
    std::vector<std::uint8_t> bytes(6);
    if (!file.open(path.toStdString(), platform::File::Mode::OpenExisting) || file.readAt(end - 6, bytes) != 6)
        return -1;
    std::vector<std::uint16_t> samples;
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        samples.push_back(static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8));
    return generatorFrame(samples, 0, 3);
}

QString partPath(const QString& first, int part)
{
    QString stem = first;
    stem.chop(4);
    return stem + " (" + QString::number(part) + ").trc";
}

class ContinuationTest : public zvtest::RecordingFixture {
protected:
    // Grows the open file past the limit on the link thread between two of its steps, as the
    // writer's own blocks do; answers its size before.
    std::int64_t growOpenFile(std::int64_t size)
    {
        const auto before = std::make_shared<std::atomic<std::int64_t>>(-1);
        EXPECT_TRUE(control().linkThread().enqueue([this, before, size] { *before = truncateOpenFile(size); },
                                                   iozelvark::LinkThread::Bracket::OutsidePause));
        EXPECT_TRUE(pumpFor([&before] { return *before >= 0; }));
        return *before;
    }

    // The same while the link thread is held in a block's hand-on, under the writer's lock.
    std::int64_t growOpenFileWhileHeld(std::int64_t size)
    {
        const std::lock_guard lock(control().traceRecorder().accessLock());
        return truncateOpenFile(size);
    }

    std::int64_t truncateOpenFile(std::int64_t size)
    {
        platform::File file;
        EXPECT_TRUE(file.open(tracePath().toStdString(), platform::File::Mode::OpenExisting));
        const std::int64_t before = file.size();
        EXPECT_TRUE(file.truncate(size));
        return before;
    }

    static constexpr std::int64_t kBlockBytes = 48;
};

TEST_F(ContinuationTest, APastTheLimitFileGoesOnInItsSecondPart)
{
    const Watchdog watchdog;
    openAndAcquire();
    ASSERT_TRUE(startSaving());
    ASSERT_TRUE(waitForFrames(40));
    const QString first = tracePath();
    sim().clearWireLog(0);
    const std::int64_t written = growOpenFile(2'000'000'004);
    ASSERT_TRUE(pumpFor([this] { return contains(kMessage, {17, 2}); }));
    EXPECT_TRUE(contains(kStatusChange, {21, 0}));

    EXPECT_FALSE(QFileInfo::exists(first));
    const QString one = partPath(first, 1);
    const QString two = partPath(first, 2);
    EXPECT_EQ(tracePath(), two);
    const HeaderImage closed = headerOf(one);
    EXPECT_EQ(QFileInfo(one).size(), 2'000'000'004);
    EXPECT_EQ(closed.finishedFlag(), 1);
    EXPECT_EQ(headerBytesAt(closed, 0x4206, 4), (Bytes{0xDE, 0x13, 0x56, 0x23}));

    const HeaderImage opened = headerOf(two);
    EXPECT_EQ(opened.lostSamples(), closed.lostSamples() + 333'325'142u);
    EXPECT_EQ(opened.samplesPerChannel(), 0u);
    EXPECT_EQ(opened.finishedFlag(), 0);
    EXPECT_EQ(opened.endTime(), iozelvark::protocol::BcdTime{});
    EXPECT_EQ(opened.ringCapacity(), 0u);
    EXPECT_EQ(opened.wrapSector(), 0u);
    EXPECT_EQ(std::string(opened.nameData().group.data(), 5), "001 2");
    // No frame is lost or repeated at the switch.
    ASSERT_TRUE(pumpFor([&two] { return QFileInfo(two).size() >= kHeaderSize + kFrameBytes; }));
    const TraceContent second = read(two);
    EXPECT_EQ(generatorFrame(second.samples, 0, kChannels), (frameEndingAt(one, written) + 1) % 2048);

    EXPECT_TRUE(inOrder(wireFramesAndPackets(0), {"20,3", "30,4", "29,1", "20,4"}));
    EXPECT_EQ(sim().nameData(0).substr(44, 22), "001 2                 ");
    ASSERT_TRUE(stopSaving());
    EXPECT_EQ(headerOf(two).finishedFlag(), 1);
}

// The site write of a new part pauses the stream at the boundary before a block, and the blocks
// waiting on the wire are kept for the reader. They were sent before anything a stop then reads
// from the wire, so they reach the new part first: its frames follow on without a jump.
TEST_F(ContinuationTest, BlocksKeptAtTheSwitchReachThePartBeforeThoseAStopReads)
{
    const Watchdog watchdog;
    openAndAcquire();
    ASSERT_TRUE(startSaving());
    const QString first = tracePath();
    bool acknowledging = true;
    bool partBegun = false;
    QObject::connect(&control(), &iozelvark::IOZelvark::message, &control(),
                     [&partBegun](qint32 msg, qint32) { partBegun = partBegun || msg == 17; });
    QObject::connect(&control(), &iozelvark::IOZelvark::traceReady, &control(), [&] {
        if (acknowledging && !partBegun)
            control().endPlotTraces();
    });
    control().setTransmittingToDisplay(true);
    ASSERT_TRUE(waitForFrames(16));
    // The link thread waits for a page while the stream piles up on the wire.
    acknowledging = false;
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    growOpenFileWhileHeld(2'000'000'004);
    // The next block begins the new part with the pile kept; the host then holds its pages.
    acknowledging = true;
    control().endPlotTraces();
    ASSERT_TRUE(pumpFor([&partBegun] { return partBegun; }));
    const std::string wire = sim().wireLog(0);
    const std::size_t pause = wire.rfind("rx frame 20,3");
    const std::size_t siteWrite = wire.find("rx frame 30,4", pause);
    ASSERT_NE(siteWrite, std::string::npos);
    const std::string block = "read " + std::to_string(kBlockBytes) + " of " + std::to_string(kBlockBytes) + " bytes";
    ASSERT_LT(wire.find(block, pause), siteWrite) << "blocks were kept at the switch";

    // The stop runs as soon as the block in hand is done; saving ends after it.
    control().stopTransmission(true);
    QObject::connect(&control(), &iozelvark::IOZelvark::traceReady, &control(), [this] { control().endPlotTraces(); });
    control().endPlotTraces();
    control().runSynchronous([] { return iozelvark::IOZelvark::JobOutcome{}; });
    ASSERT_TRUE(stopSaving());

    const TraceContent second = read(partPath(first, 2));
    const std::size_t frames = second.samples.size() / kChannels;
    ASSERT_GT(frames, 8u);
    const std::int64_t start = generatorFrame(second.samples, 0, kChannels);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        ASSERT_EQ(generatorFrame(second.samples, frame, kChannels), (start + static_cast<std::int64_t>(frame)) % 2048)
            << "frame " << frame << " of " << frames;
    }
}

TEST_F(ContinuationTest, ASeriesOfPartsHoldsEveryFrameOnce)
{
    const Watchdog watchdog;
    const std::int64_t limit = kHeaderSize + 30 * kBlockBytes;
    openAndAcquire(kOne192, optionsWithLimit(limit));
    PageHost host(control());
    control().setTransmittingToDisplay(true);
    ASSERT_TRUE(startSaving());
    ASSERT_TRUE(pumpFor([this] { return messageCount(17, 4) > 0; }));
    ASSERT_TRUE(stopSaving());
    EXPECT_GT(host.pages(2), 0);

    const std::vector<QString> parts = seriesParts();
    ASSERT_GE(parts.size(), 4u);
    std::vector<std::uint16_t> all;
    // The first part's lost samples are the frames the stream sent before it began.
    const TraceContent firstPart = read(parts.front());
    const std::uint32_t lostBefore = firstPart.header.lostSamples();
    std::uint32_t earlier = lostBefore;
    EXPECT_EQ(generatorFrame(firstPart.samples, 0, kChannels), std::int64_t{earlier % 2048});
    for (const QString& part : parts) {
        const TraceContent content = read(part);
        EXPECT_LE(content.size, limit + kBlockBytes) << part.toStdString();
        EXPECT_EQ(content.header.lostSamples(), earlier) << part.toStdString();
        EXPECT_EQ(content.header.finishedFlag(), 1);
        earlier += content.header.samplesPerChannel();
        all.insert(all.end(), content.samples.begin(), content.samples.end());
    }
    EXPECT_EQ(all.size(), std::size_t{earlier - lostBefore} * kChannels);
    std::vector<std::vector<std::uint16_t>> perChannel(kChannels);
    for (std::size_t i = 0; i < all.size(); ++i)
        perChannel[i % kChannels].push_back(all[i]);
    EXPECT_EQ(zvtest::patternFault(perChannel), "");
}

// A second recording of the same acquisition takes a name of its own beside the first one's
// series, and its own series follows that name: no part meets a part of the first recording,
// whose files stay as they were finished.
TEST_F(ContinuationTest, ASecondRecordingsSeriesNeverMeetsTheFirstOnes)
{
    const Watchdog watchdog;
    openAndAcquire(kOne192, optionsWithLimit(kHeaderSize + 30 * kBlockBytes));
    ASSERT_TRUE(startSaving());
    const QString first = tracePath();
    ASSERT_TRUE(pumpFor([this] { return messageCount(17, 3) > 0; }));
    ASSERT_TRUE(stopSaving());
    std::map<QString, QByteArray> earlier;
    for (const QString& path : traceFiles()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        earlier[path] = file.readAll();
    }

    const std::int64_t begun = messageCount(17, 3);
    ASSERT_TRUE(startSaving());
    const QString second = tracePath();
    EXPECT_EQ(second.toStdString(), (first.chopped(4) + QStringLiteral(" #2.trc")).toStdString());
    ASSERT_TRUE(pumpFor([&] { return messageCount(17, 3) > begun; }));
    ASSERT_TRUE(stopSaving());

    EXPECT_EQ(messageCount(14, 0), 0) << "saving never failed";
    for (const auto& [path, bytes] : earlier) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_TRUE(file.readAll() == bytes) << path.toStdString() << " changed";
    }
    std::vector<std::uint16_t> all;
    for (int part = 1; part <= 3; ++part) {
        const TraceContent content = read(partPath(second, part));
        EXPECT_EQ(content.header.finishedFlag(), 1) << part;
        all.insert(all.end(), content.samples.begin(), content.samples.end());
    }
    const std::size_t frames = all.size() / kChannels;
    ASSERT_GT(frames, 0u);
    const std::int64_t start = generatorFrame(all, 0, kChannels);
    for (std::size_t frame = 1; frame < frames; ++frame)
        ASSERT_EQ(generatorFrame(all, frame, kChannels), (start + static_cast<std::int64_t>(frame)) % 2048) << frame;
}

TEST_F(ContinuationTest, AnExistingNextPartIsNeverOverwritten)
{
    const Watchdog watchdog;
    openAndAcquire();
    ASSERT_TRUE(startSaving());
    ASSERT_TRUE(waitForFrames(20));
    const QString first = tracePath();
    QFile blocker(partPath(first, 2));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("keep");
    blocker.close();
    growOpenFile(2'000'000'004);

    ASSERT_TRUE(pumpFor([this] { return contains(kMessage, {14, 0}); }));
    ASSERT_TRUE(pumpFor([this] { return contains(kStatusChange, {5, 1}); }));
    EXPECT_FALSE(control().savingOnFile());
    EXPECT_EQ(messageCount(14, 0), 1);
    const auto errors = fired(kInfoError);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), QVariantList{49, 0}), 1);
    EXPECT_FALSE(contains(kMessage, {17, 2}));
    ASSERT_TRUE(blocker.open(QIODevice::ReadOnly));
    EXPECT_EQ(blocker.readAll(), "keep");
    EXPECT_EQ(headerOf(partPath(first, 1)).finishedFlag(), 1);
    control().beep();
    EXPECT_EQ(messageCount(14, 0), 1);
}

}  // namespace
