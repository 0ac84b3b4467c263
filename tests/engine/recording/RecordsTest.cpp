/*
 * Pins the byte layout of the trace file header and the numbering of group texts, working in
 * memory alone. Values go in through setters or conversions and are compared with raw bytes at
 * fixed offsets, so a changed field order, width or packing fails here even where setters and
 * getters still agree with each other.
 */
#include "iozelvark/naming/BcdConversion.h"
#include "iozelvark/protocol/ByteOrder.h"
#include "iozelvark/protocol/HeaderImage.h"
#include "iozelvark/recording/GroupText.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

namespace iozelvark {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The range must lie within the image, as subspan does not check it.
Bytes at(const protocol::HeaderImage& image, std::size_t offset, std::size_t count)
{
    const auto bytes = image.bytes().subspan(offset, count);
    return Bytes(bytes.begin(), bytes.end());
}

TEST(TraceRecords, SizesAreThoseOfTheFileFormat)
{
    EXPECT_EQ(protocol::HeaderImage::kSize, 0xC000u);
    EXPECT_EQ(sizeof(protocol::SectorEntry), 22u);
    EXPECT_EQ(sizeof(protocol::BcdTime), 12u);
}

TEST(TraceRecords, BcdTimeHoldsSecondToYearInPackedDecimal)
{
    const protocol::BcdTime record = systemTimeToBCD({2014, 3, 3, 5, 17, 4, 9, 0});
    Bytes bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    // Each field takes two bytes, low byte first, its decimal digits packed: 17 hours is stored as
    // 0x17, 0. The year keeps its last two digits, 0x14, and the weekday passed in has no place in
    // the record.
    EXPECT_EQ(bytes, (Bytes{0x09, 0, 0x04, 0, 0x17, 0, 0x05, 0, 0x03, 0, 0x14, 0}));
    const shared::SystemTime back = bcdToSystemTime(record);
    EXPECT_EQ(back.year, 2014);
    EXPECT_EQ(back.month, 3);
    EXPECT_EQ(back.day, 5);
    EXPECT_EQ(back.hour, 17);
    EXPECT_EQ(back.minute, 4);
    EXPECT_EQ(back.second, 9);
    // A zero record has day 0 and month 0, which no calendar knows; both must come back as 1.
    const shared::SystemTime undated = bcdToSystemTime(protocol::BcdTime{});
    EXPECT_EQ(undated.day, 1);
    EXPECT_EQ(undated.month, 1);
}

TEST(TraceRecords, ClosingFieldsLandAtTheirOffsetsHighHalfFirst)
{
    protocol::HeaderImage image;
    image.setSectorsWritten(64);
    image.setFinishedFlag(1);
    image.setSamplesPerChannel(333);
    image.setEndTime(protocol::BcdTime{{0x09, 0x04, 0x17, 0x05, 0x03, 0x14}});
    // Halves that differ from each other make a swapped order show.
    image.setRingCapacity(0x00010002);
    image.setWrapSector(0x00030004);
    image.setPolyDataSector(64);
    // A 32-bit value is stored as two 16-bit words, high word first, each word low byte first: 333
    // is 0x0000014D and lies as 00 00 4D 01.
    EXPECT_EQ(at(image, 0x4200, 4), (Bytes{0x00, 0x00, 0x40, 0x00}));
    EXPECT_EQ(at(image, 0x4204, 2), (Bytes{0x01, 0x00}));
    EXPECT_EQ(at(image, 0x4206, 4), (Bytes{0x00, 0x00, 0x4D, 0x01}));
    EXPECT_EQ(at(image, 0x4220, 12), (Bytes{0x09, 0, 0x04, 0, 0x17, 0, 0x05, 0, 0x03, 0, 0x14, 0}));
    EXPECT_EQ(at(image, 0x422C, 4), (Bytes{0x01, 0x00, 0x02, 0x00}));
    EXPECT_EQ(at(image, 0x4230, 4), (Bytes{0x03, 0x00, 0x04, 0x00}));
    EXPECT_EQ(at(image, 0x4194, 4), (Bytes{0x00, 0x00, 0x40, 0x00}));
    EXPECT_EQ(image.samplesPerChannel(), 333u);
    EXPECT_EQ(image.sectorsWritten(), 64u);
    EXPECT_EQ(image.ringCapacity(), 0x00010002u);
    EXPECT_EQ(image.wrapSector(), 0x00030004u);
    EXPECT_EQ(image.polyDataSector(), 64u);
}

TEST(TraceRecords, NextGroupTextNumbersTheParts)
{
    // The last two groups are not carried on: their text falls back to "001 1" while the part is
    // still 2, so the part cannot be derived from the text.
    const struct {
        const char* group;
        const char* text;
        std::int32_t part;
    } cases[] = {
        {"001 1", "001 2", 2},
        {"001 9", "001 10", 10},
        {"001 2", "001 3", 3},
        {"1   41", "1   42", 42},
        {"002 1", "001 1", 2},
        {"abc 1", "001 1", 2},
    };
    for (const auto& c : cases) {
        const GroupText next = nextGroupText(shared::NameData::makeText(c.group));
        // All 22 characters are compared, so the padding counts too.
        EXPECT_EQ(std::string(next.text.begin(), next.text.end()), std::string(shared::NameData::makeText(c.text).data(), 22))
            << c.group;
        EXPECT_EQ(next.part, c.part) << c.group;
    }
}

}  // namespace
}  // namespace iozelvark
