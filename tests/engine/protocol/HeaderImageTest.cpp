/*
 * Checks the header image at two levels: that single setters put their values at fixed offsets in
 * the stored encoding, and that buildDefaultHeader fills a whole image from a few inputs. Raw
 * bytes are compared next to the getters, so a setter and getter that share the same mistake still
 * fail. Texts are stored with the two characters of each 16-bit word swapped, and the helpers here
 * reproduce that swap for the expected values.
 */
#include "iozelvark/protocol/DefaultHeader.h"
#include "iozelvark/protocol/HeaderImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace iozelvark::protocol {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes at(const HeaderImage& image, std::size_t offset, std::size_t count)
{
    const auto bytes = image.bytes().subspan(offset, count);
    return Bytes(bytes.begin(), bytes.end());
}

std::string textAt(const HeaderImage& image, std::size_t offset, std::size_t count)
{
    const Bytes bytes = at(image, offset, count);
    return std::string(bytes.begin(), bytes.end());
}

// The range is half open: the byte at to is not looked at, so neighbouring ranges can share a
// bound.
bool zeroFrom(const HeaderImage& image, std::size_t from, std::size_t to)
{
    const auto bytes = image.bytes().subspan(from, to - from);
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

TEST(HeaderImage, FieldsLandAtTheirOffsetsInTheirEncodings)
{
    // The values have unequal bytes so that a wrong order shows: 0x0102 must be stored as 02 01.
    HeaderImage image;
    image.setChannels(0x0102);
    image.setRate(0x0304);
    image.setBlockSize(0x0506);
    image.setCalibrationFlag(1);
    image.setModel(194);
    image.setLostSamples(0x00012345);
    image.setSerialNumber("QMA1234");
    image.setStartTime(BcdTime{{0x09, 0x04, 0x17, 0x05, 0x03, 0x14}});

    EXPECT_EQ(at(image, 0x402C, 2), (Bytes{0x02, 0x01}));
    EXPECT_EQ(at(image, 0x402E, 2), (Bytes{0x04, 0x03}));
    EXPECT_EQ(at(image, 0x403A, 2), (Bytes{0x06, 0x05}));
    EXPECT_EQ(at(image, 0x405A, 2), (Bytes{0x01, 0x00}));
    EXPECT_EQ(at(image, 0x419A, 2), (Bytes{0xC2, 0x00}));
    // A 32-bit value is stored high word first, with each word low byte first: 0x00012345 splits
    // into 0x0001 and 0x2345, giving 01 00 45 23.
    EXPECT_EQ(at(image, 0x420C, 4), (Bytes{0x01, 0x00, 0x45, 0x23}));
    // The odd seventh character is swapped with the NUL after it, so the 4 lands behind a zero
    // byte. The literal is split because "\04" would be read as one octal escape, and the explicit
    // length keeps the embedded NUL.
    EXPECT_EQ(textAt(image, 0x41F0, 8), std::string("MQ1A32\0" "4", 8));
    // Each BCD byte takes a 16-bit word of its own with a zero upper byte, so six values fill 12
    // bytes.
    EXPECT_EQ(at(image, 0x4020, 12), (Bytes{0x09, 0, 0x04, 0, 0x17, 0, 0x05, 0, 0x03, 0, 0x14, 0}));
    EXPECT_EQ(image.serialNumber(), "QMA1234");
    EXPECT_EQ(image.lostSamples(), 0x00012345u);
}

TEST(HeaderImage, NameDataIsWordSwappedInTheImageAndInReadingOrderOutside)
{
    HeaderImage image;
    shared::NameData names{shared::NameData::makeText("MONTE BIANCO"), shared::NameData::makeText("QMA1234"),
                           shared::NameData::makeText("001 1"), shared::NameData::makeText("2014-03-05")};
    image.setNameData(names);
    image.setSiteTitle("SITE NAME & DATA");

    EXPECT_EQ(textAt(image, 0x4816, 12), "OMTN EIBNAOC");
    // Name fields are 22 bytes apart, so the second one starts at 0x4816 + 22; its QMA1 is stored
    // as MQ1A.
    EXPECT_EQ(textAt(image, 0x4816 + 22, 4), "MQ1A");
    EXPECT_EQ(textAt(image, 0x4800, 22), "ISETN MA E &ADAT      ");
    EXPECT_EQ(image.nameData(), names);
    EXPECT_EQ(image.siteTitle(), "SITE NAME & DATA      ");
}

TEST(HeaderImage, IdentityMarkerIsComparedAsStored)
{
    HeaderImage image;
    EXPECT_FALSE(image.carriesIdentityMarker());
    image.setIdentity(shared::kIdentityMarker);
    EXPECT_TRUE(image.carriesIdentityMarker());
    // Flips one bit in the last of the 32 identity bytes, which shows that the comparison runs to
    // the end of the marker.
    image.bytes()[0x4000 + 31] ^= 1;
    EXPECT_FALSE(image.carriesIdentityMarker());
}

DefaultHeaderInputs inputsFor(std::uint16_t model, int programKind = 0)
{
    DefaultHeaderInputs inputs;
    inputs.model = model;
    inputs.channels = 3;
    inputs.rate = 128;
    inputs.granularitySeconds = 12;
    inputs.version = {4, 2, 17};
    inputs.programKind = programKind;
    // Nineteen characters on purpose: the header keeps the first 16, ending in ABC.
    inputs.serialNumber = "QMA1234567890ABCDEF";
    return inputs;
}

// Swapping twice restores the text. With an odd length the last character has no partner and stays
// where it is.
std::string wordSwapped(std::string text)
{
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        std::swap(text[i], text[i + 1]);
    return text;
}

TEST(DefaultHeader, CarriesTheProgramIdentityForEachModelAndProgram)
{
    // The tester program outranks the model: model 200 gets the identity marker from the other
    // program kind only, and the tester identity together with flag 1 otherwise. The space that
    // ends the tester text brings it to the full 32 characters compared.
    const struct {
        std::uint16_t model;
        int programKind;
        std::string identity;
        std::uint16_t testerFlag;
    } cases[] = {
        {192, 0, wordSwapped("BELMARIK S.p.A. ZELVARK MANAGER."), 0},
        {194, 1, wordSwapped("BELMARIK S.p.A. ZELVARK MANAGER."), 0},
        {200, 0, std::string(shared::kIdentityMarker.begin(), shared::kIdentityMarker.end()), 0},
        {192, kTesterProgram, wordSwapped("BELMARIK S.p.A. ZELVARK TESTER. "), 1},
        {200, kTesterProgram, wordSwapped("BELMARIK S.p.A. ZELVARK TESTER. "), 1},
    };
    for (const auto& c : cases) {
        HeaderImage image;
        buildDefaultHeader(image, inputsFor(c.model, c.programKind));
        EXPECT_EQ(textAt(image, 0x4000, 32), c.identity) << c.model << " " << c.programKind;
        EXPECT_EQ(image.testerFlag(), c.testerFlag);
        EXPECT_EQ(image.carriesIdentityMarker(), c.model == 200 && c.programKind != kTesterProgram);
    }
}

TEST(DefaultHeader, FillsTheFieldsTheEngineReadsAndNothingElse)
{
    HeaderImage image;
    // Filling with 0xEE first makes the zero checks below meaningful, because a byte the builder
    // skipped would still read 0xEE.
    std::fill(image.bytes().begin(), image.bytes().end(), 0xEE);
    buildDefaultHeader(image, inputsFor(192));

    EXPECT_TRUE(zeroFrom(image, 0, 0x4000));
    EXPECT_EQ(image.model(), 192);
    EXPECT_EQ(image.channels(), 3);
    EXPECT_EQ(image.rate(), 128);
    EXPECT_EQ(image.blockSize(), 18);  // 12 s x 128 Hz x 3 channels x 2 bytes / 512
    // The version parts 4, 2 and 17 take one byte each, after a leading word of 2.
    EXPECT_EQ(at(image, 0x40E2, 8), (Bytes{2, 0, 4, 2, 17, 0, 0, 0}));
    EXPECT_EQ(image.serialNumber(), "QMA1234567890ABC");
    // These four bytes are the sector number of the last table row: 0x4100 + 22 * 6 + 16 = 0x4194.
    // High word first, 00 00 40 00 is 64.
    EXPECT_EQ(at(image, 0x4194, 4), (Bytes{0x00, 0x00, 0x40, 0x00}));
    EXPECT_EQ(textAt(image, 0x4800, 22), wordSwapped("SITE NAME & DATA      "));
    EXPECT_TRUE(zeroFrom(image, 0x4020, 0x402C));  // start time
    EXPECT_TRUE(zeroFrom(image, 0x4400, 0x4800));  // channel table: left to calibration
    EXPECT_TRUE(zeroFrom(image, 0x4816, HeaderImage::kSize));
}

TEST(DefaultHeader, SectorTableRowsAreNamedWordSwappedWithSwappedHalves)
{
    HeaderImage image;
    buildDefaultHeader(image, inputsFor(194));
    const struct {
        const char* name;
        std::uint32_t sector;
    } rows[] = {
        {"HEADER SECTOR   ", 0},  {"SEL PROG SECTOR ", 2},  {"SITE SECTOR     ", 6}, {"MARKER SECTOR   ", 8},
        {"ALARMS SECTOR   ", 64}, {"FREE DATA SECTOR", 64}, {"POLY DATA SECTOR", 64},
    };
    for (std::size_t row = 0; row < std::size(rows); ++row) {
        // A row takes 22 bytes: 16 of name, 4 of sector number and 2 that stay zero. Seven rows
        // end at 0x419A, exactly where the model is stored, so an eighth would overwrite it.
        EXPECT_EQ(textAt(image, 0x4100 + 22 * row, 16), wordSwapped(rows[row].name));
        EXPECT_EQ(image.sectorEntry(row).name(), rows[row].name);
        EXPECT_EQ(image.sectorEntry(row).sector(), rows[row].sector);
        EXPECT_EQ(at(image, 0x4100 + 22 * row + 20, 2), (Bytes{0, 0}));
    }
    EXPECT_EQ(image.polyDataSector(), 64u);
}

TEST(DefaultHeader, BlockSizeKeepsTheLow16Bits)
{
    HeaderImage image;
    DefaultHeaderInputs inputs = inputsFor(194);
    inputs.rate = 32768;
    inputs.channels = 16;
    inputs.granularitySeconds = 12;  // 12 x 32768 x 16 x 2 / 512 = 24576
    buildDefaultHeader(image, inputs);
    EXPECT_EQ(image.blockSize(), 24576);
    // 36 x 32768 x 16 x 2 / 512 is 0x12000, one bit too wide for the field. The top bit is
    // dropped, not clamped to 0xFFFF, while the 0x6000 of the first build fits whole.
    inputs.granularitySeconds = 36;  // 73728 keeps 0x2000
    buildDefaultHeader(image, inputs);
    EXPECT_EQ(image.blockSize(), 0x2000);
}

}  // namespace
}  // namespace iozelvark::protocol
