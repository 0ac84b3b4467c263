/*
 * Pins the fixed rules that tie a channel mask to labels, counts, coefficients, trace positions,
 * units and stored descriptors. The tests call static functions and need no instrument. Channels
 * are numbered through the groups whose bits are set, lowest bit first, so the same channel number
 * can mean another group under another mask.
 */
#include "iozelvark/channels/ChannelModel.h"
#include "iozelvark/link/ChannelLabels.h"
#include "iozelvark/protocol/ByteOrder.h"
#include "iozelvark/protocol/WireRecords.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using iozelvark::ChannelLabels;
using iozelvark::ChannelModel;

// Swaps the two characters of each pair, so "NORTH " becomes "ONTR H", and a second call restores
// it. Six characters are copied whatever the view's length, so the text behind it must have that
// many: a five-letter literal brings its closing zero as the sixth.
std::array<char, 6> swapped(std::string_view label)
{
    std::array<char, 6> text{};
    std::memcpy(text.data(), label.data(), text.size());
    iozelvark::protocol::swapTextPairs(text);
    return text;
}

// A table whose descriptors carry the labels, as an instrument or a file would.
iozelvark::protocol::ChannelTable labelledTable(const std::vector<std::string_view>& labels)
{
    iozelvark::protocol::ChannelTable table{};
    for (std::size_t i = 0; i < labels.size(); ++i)
        std::memcpy(table.data() + i * 32, swapped(labels[i]).data(), 6);
    return table;
}

TEST(ChannelModelTest, LabelsGiveTheMask)
{
    struct Case {
        std::vector<std::string_view> labels;
        std::uint16_t mask;
    };
    // The bits add up: the capital compass labels give 1 and the trigger 8, hence 9. Small letters
    // select group 2 instead, and labels without their padding match nothing.
    const Case cases[] = {
        {{"NORTH ", "EAST  ", "UP    ", "TRG + "}, 9},
        {{"north ", "east  ", "up    "}, 2},
        {{"NORTH", "EAST ", "UP   "}, 0},
        {{"X +   ", "GPS + ", "MRK + "}, 4 | 16 | 32},
    };
    for (const Case& c : cases) {
        const auto table = labelledTable(c.labels);
        EXPECT_EQ(ChannelLabels::labelsToKindMask(table, static_cast<int>(c.labels.size())), c.mask);
    }
    EXPECT_EQ(ChannelModel::channelCount(9), 4);
}

TEST(ChannelModelTest, ChannelCountsFollowTheGroups)
{
    // Bits 1, 2 and 4 bring three channels each, bits 8, 16 and 32 one each: 63 gives 9 + 3 = 12.
    const std::pair<std::uint16_t, int> cases[] = {{1, 3}, {3, 6}, {7, 9}, {8, 1}, {15, 10}, {56, 3}, {63, 12}};
    for (const auto& [mask, count] : cases)
        EXPECT_EQ(ChannelModel::channelCount(mask), count) << mask;
}

TEST(ChannelModelTest, CoefficientsAreTheExactDoubles)
{
    const auto mask15 = ChannelModel::coefficientsOf(15, 192);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mask15[i], 4.3687200000000004e-08);
        EXPECT_EQ(mask15[i + 3], 1.7065312500000002e-06);
        EXPECT_EQ(mask15[i + 6], 0.0014955);
    }
    EXPECT_EQ(mask15[9], 1e-06);
    // Mask 15 has 10 channels, so entry 10 is the first one past them and stays zero.
    EXPECT_EQ(mask15[10], 0.0);

    const auto mask56 = ChannelModel::coefficientsOf(56, 192);
    EXPECT_EQ(mask56[0], 1e-06);
    EXPECT_EQ(mask56[2], 1e-06);
    EXPECT_EQ(mask56[3], 0.0);

    const auto xyz200 = ChannelModel::coefficientsOf(5, 200);
    EXPECT_EQ(xyz200[0], 0.0);
    // Mask 5 leaves out group 2, so channel 3 is already the first of group 4.
    EXPECT_EQ(xyz200[3], 0.0005987548828125);
    EXPECT_EQ(ChannelModel::coefficientsOf(1, 194)[0], 3.6406e-08);
}

TEST(ChannelModelTest, TracePositionsAndTheirInverse)
{
    struct Case {
        std::uint16_t mask;
        std::vector<std::int32_t> positions;
    };
    // A position belongs to a group whether or not the groups before it are present: with mask 5,
    // channel 3 lands on 6 because 3 to 5 stay reserved for group 2.
    const Case cases[] = {
        {5, {0, 1, 2, 6, 7, 8}},
        {12, {6, 7, 8, 9}},
        {24, {9, 10}},
        {56, {9, 10, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        for (std::size_t channel = 0; channel < c.positions.size(); ++channel) {
            const auto ch = static_cast<std::int32_t>(channel);
            EXPECT_EQ(ChannelModel::read2Plot(c.mask, ch), c.positions[channel]);
            if (c.mask < 32) {
                EXPECT_EQ(ChannelModel::plot2Read(c.mask, c.positions[channel]), ch);
            }
        }
    }
    EXPECT_EQ(ChannelModel::read2Plot(40, 4), 4) << "masks 32-47 leave the argument";
    EXPECT_EQ(ChannelModel::plot2Read(40, 7), 7);
    EXPECT_EQ(ChannelModel::read2Plot(1, 3), -1) << "a channel the mask does not have";
}

TEST(ChannelModelTest, UnitsAreAnsiTexts)
{
    // The superscript two is the single byte B2, as in Latin-1, which makes 7 characters; in UTF-8
    // it would take two bytes and the texts would differ.
    EXPECT_EQ(ChannelModel::read2PlotUnit(4, 0), std::string_view("[mm/s\xB2]", 7));
    EXPECT_EQ(ChannelModel::read2PlotUnit(8, 0), "[mV]");
    EXPECT_EQ(ChannelModel::read2PlotUnit(2, 2), "[mm/s]");
    EXPECT_EQ(ChannelModel::read2PlotUnit(16, 0), "[-]");
}

TEST(ChannelModelTest, DefaultDescriptorsInTheirStoredForm)
{
    iozelvark::protocol::ChannelTable table{};
    // A filler other than zero shows which bytes the build leaves alone.
    table.fill(0x77);
    ChannelModel::buildChannelDescriptors(1, 192, table);
    // Numbers are stored high word first, each word low byte first: 00 00 FF FF at offset 12 is
    // 65535, and 00 00 00 C8 at offset 20 is 51200.
    const std::vector<std::uint8_t> expected = {
        'O', 'N', 'T', 'R', ' ', 'H', 'O', 'S', 'T', 'U', ' ', 'H', 0x00, 0x00, 0xFF, 0xFF,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    };
    EXPECT_EQ(std::vector<std::uint8_t>(table.begin(), table.begin() + 32), expected);
    EXPECT_EQ(table[3 * 32], 0x77) << "only the mask's channels are written";

    ChannelModel::buildChannelDescriptors(4, 194, table);
    EXPECT_EQ(std::string(swapped(std::string_view(reinterpret_cast<const char*>(table.data()), 6)).data(), 6), "Y +   ");
    EXPECT_EQ(iozelvark::protocol::readW32(table.data() + 16), 0x80000000u);
    ChannelModel::buildChannelDescriptors(4, 200, table);
    EXPECT_EQ(std::string(swapped(std::string_view(reinterpret_cast<const char*>(table.data()), 6)).data(), 6), "X +   ");
    EXPECT_EQ(iozelvark::protocol::readW32(table.data() + 12), 65536u);
}

}  // namespace
