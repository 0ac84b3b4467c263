/*
 * Checks two lookups without a bus or a control: channel labels to the mask of channel kinds, and
 * sampling rates to instrument codes. tableOf builds the raw channel table that the label tests
 * read.
 */
#include "iozelvark/link/ChannelLabels.h"
#include "iozelvark/link/InstrumentSettings.h"
#include "iozelvark/protocol/ByteOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

using iozelvark::ChannelLabels;
using iozelvark::InstrumentSettings;

namespace {

iozelvark::protocol::ChannelTable tableOf(const std::vector<std::string_view>& labels)
{
    iozelvark::protocol::ChannelTable table{};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Zero-filled, so a short label ends in zero bytes, not spaces, and "NORTH" differs from
        // "NORTH ".
        std::array<char, 6> stored{};
        std::copy_n(labels[i].begin(), std::min<std::size_t>(labels[i].size(), 6), stored.begin());
        // The table keeps its text with the characters of each pair swapped, one label at the
        // start of every 32 bytes.
        iozelvark::protocol::swapTextPairs(stored);
        std::copy(stored.begin(), stored.end(), table.begin() + static_cast<std::ptrdiff_t>(32 * i));
    }
    return table;
}

}  // namespace

TEST(ChannelLabelsTest, LabelsOfTheFirstChannelsMakeTheKindMask)
{
    struct Case {
        std::vector<std::string_view> labels;
        int count;
        std::uint16_t mask;
    };
    // Each recognised label sets its group's bit: NORTH gives 1 and TRG 8, together 9. Case and
    // padding matter, and labels past the count are ignored.
    const Case cases[] = {
        {{"NORTH ", "EAST  ", "UP    ", "TRG + "}, 4, 9},
        {{"north ", "east  ", "up    "}, 3, 2},
        {{"NORTH", "EAST ", "UP   "}, 3, 0},
        {{"X +   ", "Y +   ", "Z +   ", "GPS + ", "MRK + "}, 5, 4 | 16 | 32},
        {{"SYNC +", "SOUTH ", "X -   "}, 3, 0},
        {{"NORTH ", "TRG + "}, 1, 1},
        {{"NORTH "}, 0, 0},
        {{"NORTH "}, 40, 1},
    };
    for (const Case& c : cases) {
        const auto table = tableOf(c.labels);
        EXPECT_EQ(ChannelLabels::labelsToKindMask(table, c.count), c.mask) << c.labels.front() << " x" << c.count;
    }
    EXPECT_EQ(ChannelLabels::kTable.size(), 26u);
    // This is a kind number, not a mask bit: the same label gives 32 in the mask above.
    EXPECT_EQ(ChannelLabels::labelToKind("MRK + "), 11);
    EXPECT_EQ(ChannelLabels::labelToKind("MRK - "), -1);
}

TEST(RateCodeTest, KnownRatesHaveTheirCodesAndOthersBecome128)
{
    struct Case {
        std::int32_t hz;
        int code;
        std::int32_t rate;
    };
    // A known rate is 32 Hz doubled code times: code 5 gives 32 * 32 = 1024.
    for (const Case& c : {Case{128, 2, 128}, Case{256, 3, 256}, Case{512, 4, 512}, Case{1024, 5, 1024},
                          Case{32768, 10, 32768}, Case{300, 2, 128}, Case{0, 2, 128}, Case{-1024, 2, 128}}) {
        const InstrumentSettings::RateCode code = InstrumentSettings::rateCode(c.hz);
        EXPECT_EQ(code.code, c.code) << c.hz;
        EXPECT_EQ(code.rate, c.rate) << c.hz;
    }
}
