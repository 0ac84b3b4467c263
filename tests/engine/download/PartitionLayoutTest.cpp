#include "iozelvark/download/PartitionLayout.h"
#include "iozelvark/protocol/HeaderImage.h"

#include <gtest/gtest.h>

namespace {

using iozelvark::PartitionLayout;
using iozelvark::RangeRequest;
using Requests = std::vector<RangeRequest>;

TEST(PartitionLayoutTest, RingThatNeverWrappedIsOneRange)
{
    const PartitionLayout layout({2, 10, 100, 0, 2});
    EXPECT_FALSE(layout.wrapped());
    EXPECT_EQ(layout.totalBytes(), 22528u);
    EXPECT_EQ(layout.requests(), (Requests{{0, 44, 0}}));
}

TEST(PartitionLayoutTest, WrappedRingComesInTimeOrder)
{
    const struct {
        PartitionLayout::Fields fields;
        Requests requests;
        std::uint64_t frames;
        std::uint64_t lost;
    } cases[] = {
        // Frames of 4 bytes divide the sectors: nothing is cut.
        {{2, 150, 100, 40, 2}, {{0, 34, 0}, {74, 60, 0}, {34, 40, 0}}, 12800, 6400},
        // 25,600 overwritten bytes end 4 bytes into frame 4,266: its last 2 bytes stay out.
        {{64, 150, 100, 40, 3}, {{0, 96, 0}, {136, 60, 2}, {96, 40, 0}}, 8533, 4267},
        // Wrapped exactly at the ring's start or end: one data range, which begins the ring.
        {{2, 150, 100, 0, 3}, {{0, 34, 0}, {34, 100, 2}}, 8533, 4267},
        {{2, 150, 100, 100, 2}, {{0, 34, 0}, {34, 100, 0}}, 12800, 6400},
        // A wrap sector past the ring's end counts as its end.
        {{2, 150, 100, 250, 2}, {{0, 34, 0}, {34, 100, 0}}, 12800, 6400},
    };
    for (const auto& wrapped : cases) {
        SCOPED_TRACE(wrapped.fields.channels);
        const PartitionLayout layout(wrapped.fields);
        EXPECT_TRUE(layout.wrapped());
        EXPECT_EQ(layout.totalBytes(), (std::uint64_t{wrapped.fields.base} + 32 + 100) * 512);
        EXPECT_EQ(layout.requests(), wrapped.requests);
        EXPECT_EQ(layout.framesHeld(), wrapped.frames);
        EXPECT_EQ(layout.lostFrames(), wrapped.lost);
    }
}

TEST(PartitionLayoutTest, HeaderOfAWrappedCopyGetsItsCounts)
{
    iozelvark::protocol::HeaderImage header;
    header.setWrapSector(40);
    PartitionLayout({2, 150, 100, 40, 2}).patch(header);
    EXPECT_EQ(header.samplesPerChannel(), 12800u);
    EXPECT_EQ(header.lostSamples(), 6400u);
    EXPECT_EQ(header.wrapSector(), 100u);
}

TEST(PartitionLayoutTest, DegenerateHeadersDivideByNothingAndRequestNothingEmpty)
{
    const PartitionLayout noChannels({2, 150, 100, 40, 0});
    EXPECT_EQ(noChannels.framesHeld(), 0u);
    EXPECT_EQ(noChannels.lostFrames(), 0u);
    const PartitionLayout noRing({2, 150, 0, 0, 2});
    EXPECT_EQ(noRing.requests(), (Requests{{0, 34, 0}}));
    EXPECT_TRUE(PartitionLayout({2, 0, 100, 0, 2}).empty());
    // Below two header sectors the patch would land on samples.
    EXPECT_FALSE(PartitionLayout({1, 150, 100, 40, 2}).headerHoldsPatch());
    EXPECT_TRUE(PartitionLayout({2, 150, 100, 40, 2}).headerHoldsPatch());
}

}  // namespace
