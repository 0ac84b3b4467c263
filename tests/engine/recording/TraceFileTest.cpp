/*
 * Exercises TraceFile on real files in a temporary directory: appending, zero filling,
 * overwriting, cutting to whole frames and finishing. Results are mostly checked through a second
 * handle or a fresh header image, so that they show what reached the disk and not what the writing
 * object remembers. Write failures are injected through platform::File just before the call that
 * is to meet them.
 */
#include "iozelvark/naming/BcdConversion.h"
#include "iozelvark/naming/FileTime.h"
#include "iozelvark/protocol/HeaderImage.h"
#include "iozelvark/recording/TraceFile.h"
#include "platform/files/File.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdint>
#include <vector>

namespace iozelvark {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes headerBytesAt(const protocol::HeaderImage& image, std::size_t offset, std::size_t count)
{
    const auto bytes = image.bytes().subspan(offset, count);
    return Bytes(bytes.begin(), bytes.end());
}

// Each test gets a fresh directory, which goes with the fixture, so file names may repeat between
// tests. The header written by create is the one a test later hands to finish.
class TraceFileTest : public ::testing::Test {
protected:
    std::string path(const char* name) const { return (dir_.path() + "/" + name).toStdString(); }

    // A new file with the header and samples 0, 1, 2, ...
    void create(TraceFile& file, std::size_t samples)
    {
        // A failed assertion in this helper returns from the helper only; the calling test runs
        // on.
        ASSERT_TRUE(file.open(path("t.trc"), platform::File::Mode::CreateNew));
        ASSERT_TRUE(file.writeHeader(header_));
        // The samples begin right behind the header; positions and held bytes are counted from
        // here.
        file.setDataOffset(static_cast<std::int64_t>(protocol::HeaderImage::kSize));
        std::vector<std::uint16_t> words(samples);
        // Each sample equals its index, so a value read back tells its position.
        for (std::size_t i = 0; i < samples; ++i)
            words[i] = static_cast<std::uint16_t>(i);
        ASSERT_TRUE(file.appendSamples(words));
    }

    // Goes through a new TraceFile and an empty image, so nothing of header_ in memory can hide a
    // field that was not written.
    protocol::HeaderImage readBack(const char* name = "t.trc") const
    {
        protocol::HeaderImage image;
        TraceFile file;
        EXPECT_TRUE(file.open(path(name), platform::File::Mode::OpenExisting));
        EXPECT_TRUE(file.readHeader(image));
        return image;
    }

    QTemporaryDir dir_;
    protocol::HeaderImage header_;
};

TEST_F(TraceFileTest, ClosingCutsThePartialFrameAndFillsTheClosingFields)
{
    TraceFile file;
    create(file, 1000);
    const FileTime start = systemTimeToFileTime({2014, 3, 0, 5, 17, 4, 9, 0});
    // The end time is asked for through this callback, which turns seconds since the start into
    // the header's form.
    const auto endTimeOf = [start](double seconds) { return systemTimeToBCD(secondsToSystemTime(start, seconds)); };

    // With 3 channels, 1000 samples make 333 whole frames, or 999 samples; the one left over, of
    // value 999, is cut from the file and handed back as the tail.
    const TraceFile::Finish done = file.finish(header_, 3, 128, endTimeOf);

    EXPECT_TRUE(done.headerWritten);
    EXPECT_EQ(done.samplesPerChannel, 333u);
    EXPECT_DOUBLE_EQ(done.durationSeconds, 333.0 / 128);
    EXPECT_EQ(done.tail, (std::vector<std::uint16_t>{999}));
    EXPECT_FALSE(file.isOpen());
    platform::File raw;
    ASSERT_TRUE(raw.open(path("t.trc"), platform::File::Mode::OpenExisting));
    EXPECT_EQ(raw.size(), 0xC000 + 1998);
    const protocol::HeaderImage image = readBack();
    EXPECT_EQ(headerBytesAt(image, 0x4206, 4), (Bytes{0x00, 0x00, 0x4D, 0x01}));
    EXPECT_EQ(image.finishedFlag(), 1);
    EXPECT_EQ(image.sectorsWritten(), 4u);  // 1,998 bytes in four 512-byte sectors
    // 17:04:09 + 2.6 s
    EXPECT_EQ(headerBytesAt(image, 0x4220, 12), (Bytes{0x11, 0, 0x04, 0, 0x17, 0, 0x05, 0, 0x03, 0, 0x14, 0}));
}

TEST_F(TraceFileTest, TheEndTimeCountsTheLostSamplesToo)
{
    TraceFile file;
    create(file, 6);
    header_.setLostSamples(256);
    double asked = -1;
    file.finish(header_, 3, 128, [&asked](double seconds) {
        asked = seconds;
        return protocol::BcdTime{};
    });
    // Six samples in 3 channels are 2 frames, or 2/128 s; the 256 lost samples count per channel
    // and add 256/128 = 2 s.
    EXPECT_DOUBLE_EQ(asked, 2.0 / 128 + 2.0);
}

TEST_F(TraceFileTest, ZeroFillAnnouncesOnlyLongFillsAndWritesTheZeroValue)
{
    // The table places the limit for a message between 32766 and 100000 samples, and has code 16
    // come before code 8 in the longest fill.
    const struct {
        std::int64_t samples;
        std::vector<int> messages;
    } cases[] = {
        {0, {}},
        {600, {}},
        {32766, {}},
        {100000, {8}},
        {2000000, {16, 8}},
    };
    for (const auto& c : cases) {
        TraceFile file;
        // The cases share one name, and the size check below needs each to begin with an empty
        // file.
        ASSERT_TRUE(file.open(path("z.trc"), platform::File::Mode::CreateAlways));
        std::vector<int> messages;
        EXPECT_TRUE(file.appendZeros(c.samples, [&messages](int code) { messages.push_back(code); }));
        EXPECT_EQ(messages, c.messages) << c.samples;
        EXPECT_EQ(file.size(), 2 * c.samples);
        Bytes last(2);
        platform::File raw;
        ASSERT_TRUE(raw.open(path("z.trc"), platform::File::Mode::OpenExisting));
        if (c.samples > 0) {
            EXPECT_EQ(raw.readAt(2 * c.samples - 2, last), 2);
            // The fill value is 0x8000, the middle of the unsigned 16-bit range, stored low byte
            // first.
            EXPECT_EQ(last, (Bytes{0x00, 0x80}));
        }
    }
}

TEST_F(TraceFileTest, AFailedWriteIsReported)
{
    TraceFile file;
    create(file, 6);
    // Set only after create, whose own writes must succeed, and set again below because it covers
    // a single write.
    platform::File::failNextWrite();
    const std::vector<std::uint16_t> block(6, 1);
    EXPECT_FALSE(file.appendSamples(block));
    platform::File::failNextWrite();
    EXPECT_FALSE(file.appendZeros(10, [](int) {}));
    // Still the six samples from create: a refused write adds nothing to the count.
    EXPECT_EQ(file.heldBytes(), 12);
}

TEST_F(TraceFileTest, PositionedWritesOverwriteHeldSamples)
{
    TraceFile file;
    create(file, 12);
    const std::vector<std::uint16_t> block{0xAAAA, 0xBBBB, 0xCCCC};
    // The position is in bytes, so 6 past the data offset is the sample at index 3. The block ends
    // within the 12 held samples, which is why the held size stays 24.
    ASSERT_TRUE(file.writeSamples(file.dataOffset() + 6, block));
    EXPECT_EQ(file.heldBytes(), 24);
    std::vector<std::uint16_t> words;
    Bytes bytes(24);
    platform::File raw;
    ASSERT_TRUE(raw.open(path("t.trc"), platform::File::Mode::OpenExisting));
    ASSERT_EQ(raw.readAt(0xC000, bytes), 24);
    // The untouched sample 2 comes first, to show that the overwrite starts no earlier than asked.
    EXPECT_EQ((Bytes(bytes.begin() + 4, bytes.begin() + 12)), (Bytes{2, 0, 0xAA, 0xAA, 0xBB, 0xBB, 0xCC, 0xCC}));
}

TEST_F(TraceFileTest, CuttingToWholeFramesKeepsWholeFramesOnly)
{
    TraceFile file;
    create(file, 7);
    ASSERT_TRUE(file.cutToWholeFrames(3));
    EXPECT_EQ(file.heldBytes(), 12);
    // Seven samples were cut to two frames, 12 bytes; a second cut finds nothing left over and
    // must change nothing.
    ASSERT_TRUE(file.cutToWholeFrames(3));
    EXPECT_EQ(file.heldBytes(), 12);
}

}  // namespace
}  // namespace iozelvark
