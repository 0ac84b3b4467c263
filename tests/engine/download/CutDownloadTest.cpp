// A download cut short, by the operator or by a pulled cable, leaves a recording of the frames
// it copied whose header counts them; one cut before any frame leaves nothing.

#include "tests/engine/download/DownloadFixture.h"

#include "standin/exports/SimControl.h"

#include <QFileInfo>

#include <functional>

namespace zvtest {

namespace {

constexpr qint32 kLinkError = 1;
constexpr qint32 kLinkLost = 33;
// Two channels from sector 96 on, after the whole header: the first block of 65,536 bytes
// holds 4,096 frames.
constexpr SimMemory::Partition kTwoChannels{64, 300, 1000, 0, 2};
constexpr std::int64_t kDataOffset = 96 * 512;
constexpr std::int64_t kFramesInFirstBlock = (65536 - kDataOffset) / 4;

class CutDownloadTest : public DownloadFixture {
protected:
    // Starts a download whose block after the good ones the stand-in holds back, cuts it
    // there and lets it end.
    void cutAt(int goodBlocks, const std::function<void()>& cut)
    {
        openWithReadTimeout(std::chrono::minutes(10));
        setPartition(kPartition, kTwoChannels);
        ASSERT_TRUE(holdBlock(goodBlocks));
        start(kPartition);
        ASSERT_TRUE(waitUntilHeld());
        cut();
        memory_.releaseRange(0);
        ASSERT_TRUE(waitForEnd());
    }
};

}  // namespace

TEST_F(CutDownloadTest, ACutCopyOpensAsTheFramesItHolds)
{
    const struct {
        const char* name;
        int goodBlocks;
        std::function<void()> cut;
        bool linkLost;
    } cases[] = {
        // The block in hand when the stop comes is still copied.
        {"operator's abort", 0, [this] { control().abortDownload(); }, false},
        {"cable pulled", 1, [this] { ASSERT_TRUE(sim().unplug(0)); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearFired();
        cutAt(c.goodBlocks, c.cut);

        ASSERT_EQ(traceFiles().size(), 1u);
        const QString path = traceFiles().front();
        const TraceContent trace = read(path);
        EXPECT_EQ(trace.size, kDataOffset + kFramesInFirstBlock * 4);
        EXPECT_EQ(trace.header.samplesPerChannel(), static_cast<std::uint32_t>(kFramesInFirstBlock));
        EXPECT_TRUE(hasLogLine(QStringLiteral("Download cut short: %1 frames kept").arg(kFramesInFirstBlock)));
        // The lost link is told after the download's own end.
        if (c.linkLost)
            EXPECT_TRUE(pumpFor([this] { return fired(kStatusChange, {kLinkError, kLinkLost}); }));
        else
            EXPECT_FALSE(fired(kStatusChange, {kLinkError, kLinkLost}));

        iozelvark::IOZelvark reader;
        ASSERT_EQ(reader.Open(path, 0), 0);
        EXPECT_EQ(reader.channels(), 2);
        EXPECT_GT(reader.totalLengthTime(), 0.0);
        QFile::remove(path);
    }
}

TEST_F(CutDownloadTest, ACopyCutBeforeItsFirstFrameIsRemoved)
{
    setPartition(kPartition, kTwoChannels);
    ASSERT_TRUE(memory_.setRangeFault(0, ZV_RANGE_SHORT_HEAD, 0, 0));

    download(kPartition);

    EXPECT_TRUE(traceFiles().empty());
    EXPECT_TRUE(hasLogLine(QStringLiteral("Download cut short: ")));
    EXPECT_FALSE(fired(kStatusChange, {kLinkError, kLinkLost})) << "the instrument still answers";
}

}  // namespace zvtest
