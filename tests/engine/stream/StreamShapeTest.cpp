/*
 * Checks the sizes BlockGeometry derives from slots per second, rate and channels, and how
 * TracePages uses them to scale a block of interleaved samples, lay it into one page per channel
 * and copy slots out again. The text of a live row is checked too.
 */
#include "iozelvark/stream/BlockGeometry.h"
#include "iozelvark/stream/TracePages.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using iozelvark::BlockGeometry;
using iozelvark::TracePages;

TEST(StreamShapeTest, GeometryOfRatesAndChannels)
{
    struct Case {
        std::int32_t rate;
        std::int32_t channels;
        std::int32_t samples;
        std::int32_t words;
        std::int32_t blocks;
        std::int32_t pageLength;
    };
    // In the first row 128 / 16 gives 8 samples a slot, and 3 channels make 24 words; 682 such
    // blocks fit in 16,384 words. The third row's block is larger than that and still gets a ring
    // of one. In the last, 8 / 16 is less than a sample, and the slot holds 8.
    const Case cases[] = {
        {128, 3, 8, 24, 682, 1024},
        {1024, 10, 64, 640, 25, 1024},
        {32768, 9, 2048, 18432, 1, 2048},
        {8, 1, 8, 8, 2048, 1024},
    };
    for (const Case& c : cases) {
        BlockGeometry geometry;
        ASSERT_EQ(BlockGeometry::compute(16, c.rate, c.channels, geometry), 0);
        EXPECT_EQ(geometry.samplesPerSlot, c.samples);
        EXPECT_EQ(geometry.wordsPerBlock, c.words);
        EXPECT_EQ(geometry.blocksInRing, c.blocks);
        EXPECT_EQ(geometry.pageLength, c.pageLength);
    }
    // A refused shape leaves the geometry as it was, so samplesPerSlot still has its default of 1.
    BlockGeometry untouched;
    EXPECT_EQ(BlockGeometry::compute(0, 128, 3, untouched), 6);
    EXPECT_EQ(BlockGeometry::compute(16, 128, 17, untouched), 35);
    EXPECT_EQ(BlockGeometry::compute(16, 0, 3, untouched), 35);
    EXPECT_EQ(untouched.samplesPerSlot, 1);
}

TEST(StreamShapeTest, PagePositionWrapsAfterAPageOfSlots)
{
    BlockGeometry geometry;
    ASSERT_EQ(BlockGeometry::compute(16, 128, 3, geometry), 0);
    TracePages pages;
    pages.reset(geometry);
    const std::vector<std::uint16_t> block(24, 32768);
    int slotCount = 0;
    // The position is 0 before the first fill as well, so the test comes after it: 1,024 / 8 = 128
    // fills bring it round.
    do {
        pages.fill(block, {}, {}, {});
        ++slotCount;
    } while (pages.position() != 0);
    EXPECT_EQ(slotCount, 128);
}

TEST(StreamShapeTest, SlotsAreScaledAndOfferedPerChannel)
{
    BlockGeometry geometry;
    ASSERT_EQ(BlockGeometry::compute(16, 128, 2, geometry), 0);
    TracePages pages;
    pages.reset(geometry);
    std::vector<std::uint16_t> block;
    // Channel 0 rises from the zero at 32,768 and channel 1 falls, so mixed-up channels would show
    // in the sign.
    for (std::uint16_t q = 0; q < 8; ++q) {
        block.push_back(static_cast<std::uint16_t>(32768 + q));
        block.push_back(static_cast<std::uint16_t>(32768 - q));
    }
    iozelvark::ChannelModel::Coefficients coefficients{};
    coefficients[0] = 0.5;
    coefficients[1] = 2.0;
    std::vector<std::pair<int, int>> offers;
    pages.fill(block, coefficients, [&](std::int32_t c, std::int32_t point) {
        offers.emplace_back(c, point);
        return true;
    }, {});
    pages.fill(block, coefficients, [&](std::int32_t c, std::int32_t point) {
        offers.emplace_back(c, point);
        return true;
    }, {});
    // A point is channel * 1,024 + position: the second slot of channel 1 starts at 1,024 + 8 =
    // 1,032.
    EXPECT_EQ(offers, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1024}, {0, 8}, {1, 1032}}));

    std::array<float, 10> out;
    out.fill(-7.0f);
    ASSERT_TRUE(pages.copySlot(1032, out));
    EXPECT_EQ(out[0], 0.0f);
    // Sample 3 of channel 1 is 32,768 - 3, so -3 * 2.0 = -6.
    EXPECT_EQ(out[3], -6.0f);
    EXPECT_EQ(out[8], -7.0f) << "only the slot is written";

    // An array shorter than the slot is filled to its own end: sample 2 of channel 0 is 2 * 0.5 =
    // 1.
    std::array<float, 3> small{};
    ASSERT_TRUE(pages.copySlot(8, small));
    EXPECT_EQ(small[2], 1.0f);

    out.fill(-7.0f);
    // There are 16 pages even for 2 channels. From 16,377 a slot of 8 would end one sample past
    // 16,384.
    for (const std::int32_t invalid : {-1, 16 * 1024 - 7, 16 * 1024})
        EXPECT_FALSE(pages.copySlot(invalid, out)) << invalid;
    EXPECT_EQ(out[0], -7.0f);
}

TEST(StreamShapeTest, LiveRowsHaveTwelveCharacterCells)
{
    const std::array<float, 3> frame{1e-06f, 0.0f, -1e-06f};
    // Values are written times 1,000 and padded to the cell; the wide one below keeps two decimals
    // to stay within twelve characters.
    EXPECT_EQ(TracePages::liveRow(frame), "0.00100     0.00000     -0.00100    \r\n");
    const std::array<float, 1> wide{123456.0f};
    EXPECT_EQ(TracePages::liveRow(wide), "123456000.00\r\n");
}

}  // namespace
