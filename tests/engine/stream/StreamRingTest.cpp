#include "iozelvark/channels/ChannelModel.h"
#include "iozelvark/control/EngineEvent.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/control/Handshake.h"
#include "iozelvark/control/LogRing.h"
#include "iozelvark/stream/BlockGeometry.h"
#include "iozelvark/stream/StreamRing.h"
#include "iozelvark/stream/TracePages.h"

#include <QObject>

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

using iozelvark::BlockGeometry;
using iozelvark::StreamRing;

constexpr int kRingModel = 192;

// A ring whose pages do not go to the host.
struct RingRig {
    RingRig(std::int32_t rate, std::int32_t channelCount, std::uint16_t mask)
    {
        channels.setCoefficients(mask, kRingModel);
        reset(rate, channelCount);
    }

    void reset(std::int32_t rate, std::int32_t channelCount)
    {
        ASSERT_EQ(BlockGeometry::compute(BlockGeometry::kSlotsPerSecond, rate, channelCount, geometry), 0);
        ring.reset(geometry);
    }

    QObject receiver;
    iozelvark::LogRing logRing;
    iozelvark::EventPoster poster{receiver, [](const iozelvark::EngineEvent&) {}, logRing};
    iozelvark::Handshake handshake{poster};
    iozelvark::EngineState state;
    iozelvark::ChannelModel channels;
    StreamRing ring{state, handshake, channels};
    BlockGeometry geometry;
};

// Every sample of every block its own value, on both sides of the zero at 32,768.
std::uint16_t ringWord(std::int64_t block, std::int32_t frame, std::int32_t channel)
{
    return static_cast<std::uint16_t>(1 + (block * 131 + frame * 17 + channel * 4099) % 65535);
}

std::vector<std::uint16_t> ringBlockWords(const BlockGeometry& geometry, std::int64_t block, std::int32_t frames)
{
    std::vector<std::uint16_t> words;
    for (std::int32_t q = 0; q < frames; ++q)
        for (std::int32_t c = 0; c < geometry.channels; ++c)
            words.push_back(ringWord(block, q, c));
    return words;
}

// As the wire carries them: least significant byte first.
std::vector<std::uint8_t> ringWireBytes(const std::vector<std::uint16_t>& words)
{
    std::vector<std::uint8_t> bytes;
    for (const std::uint16_t word : words) {
        bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    return bytes;
}

float ringScaled(const RingRig& rig, std::int64_t block, std::int32_t frame, std::int32_t channel)
{
    return static_cast<float>((ringWord(block, frame, channel) - 32768.0) * rig.channels.coefficient(channel));
}

std::vector<float> ringExpectedSlot(const RingRig& rig, std::int64_t block, std::int32_t channel)
{
    std::vector<float> slot;
    for (std::int32_t q = 0; q < rig.geometry.samplesPerSlot; ++q)
        slot.push_back(ringScaled(rig, block, q, channel));
    return slot;
}

std::vector<float> ringSlotAt(const RingRig& rig, std::int32_t point)
{
    std::vector<float> slot(static_cast<std::size_t>(rig.geometry.samplesPerSlot));
    EXPECT_TRUE(rig.ring.copySlot(point, slot)) << "point " << point;
    return slot;
}

std::int32_t ringPoint(const RingRig& rig, std::int32_t channel, std::int32_t position)
{
    return channel * rig.geometry.pageLength + position;
}

// Every channel's slot at the page position holds the block's samples of that channel.
void expectRingSlots(const RingRig& rig, std::int32_t position, std::int64_t block)
{
    for (std::int32_t channel = 0; channel < rig.geometry.channels; ++channel)
        EXPECT_EQ(ringSlotAt(rig, ringPoint(rig, channel, position)), ringExpectedSlot(rig, block, channel))
            << "block " << block << " channel " << channel;
}

// One block handed on as the reader does: placed, its slot filled, the ring moved on.
std::span<const std::uint16_t> ringHand(RingRig& rig, std::int64_t block, std::int32_t frames,
                                        const iozelvark::TracePages::RowSink& rows = {})
{
    const std::span<const std::uint16_t> words = rig.ring.place(ringWireBytes(ringBlockWords(rig.geometry, block, frames)));
    EXPECT_EQ(std::vector(words.begin(), words.end()), ringBlockWords(rig.geometry, block, frames)) << "block " << block;
    rig.ring.fillPages(words, rows);
    rig.ring.advance();
    return words;
}

struct RingShapeCase {
    const char* name;
    std::int32_t rate;
    std::int32_t channels;
    std::uint16_t mask;
    // Where the second block's slot starts in each channel's page.
    std::int32_t secondPosition;
};

class StreamRingShapeTest : public ::testing::TestWithParam<RingShapeCase> {};

TEST_P(StreamRingShapeTest, EachChannelOfABlockIsReadBackFromItsSlot)
{
    const RingShapeCase& c = GetParam();
    RingRig rig(c.rate, c.channels, c.mask);
    ringHand(rig, 0, rig.geometry.samplesPerSlot);
    ringHand(rig, 1, rig.geometry.samplesPerSlot);
    expectRingSlots(rig, c.secondPosition, 1);
    if (c.secondPosition != 0)
        expectRingSlots(rig, 0, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, StreamRingShapeTest,
    ::testing::Values(RingShapeCase{"ThreeChannelsAt128Hz", 128, 3, 1, 8}, RingShapeCase{"TenChannelsAt1024Hz", 1024, 10, 15, 64},
                      // A block past the usual ring and a slot past the usual page: both grow.
                      RingShapeCase{"NineChannelsAt32768Hz", 32768, 9, 7, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// 682 blocks of 3 channels at 128 Hz fill the ring; the pages went round every 128.
TEST(StreamRingEnd, TheBlockAfterAFullRingTakesTheFirstPlaceAndStartsThePagesAgain)
{
    RingRig rig(128, 3, 1);
    ASSERT_EQ(rig.geometry.blocksInRing, 682);
    const std::span<const std::uint16_t> first = ringHand(rig, 0, 8);
    for (std::int64_t block = 1; block < 682; ++block)
        ringHand(rig, block, 8);
    EXPECT_EQ(std::vector(first.begin(), first.end()), ringBlockWords(rig.geometry, 0, 8)) << "a block placed over the first";

    ringHand(rig, 682, 8);
    EXPECT_EQ(std::vector(first.begin(), first.end()), ringBlockWords(rig.geometry, 682, 8));
    expectRingSlots(rig, 0, 682);
    expectRingSlots(rig, 681 % 128 * 8, 681);
}

// Frames short of a slot, as at the end of a gap, have their rows but take no place in the pages.
TEST(StreamRingShortBlock, GoesToTheRowsAndToNoPage)
{
    RingRig rig(128, 3, 1);
    std::vector<std::string> rows;
    const auto collect = [&rows](const std::string& row) { rows.push_back(row); };
    ringHand(rig, 0, 8);
    ringHand(rig, 1, 5, collect);
    ASSERT_EQ(rows.size(), 5u);
    for (std::int32_t q = 0; q < 5; ++q) {
        const std::vector<float> frame{ringScaled(rig, 1, q, 0), ringScaled(rig, 1, q, 1), ringScaled(rig, 1, q, 2)};
        EXPECT_EQ(rows[static_cast<std::size_t>(q)], iozelvark::TracePages::liveRow(frame)) << "frame " << q;
    }
    ringHand(rig, 2, 8);
    expectRingSlots(rig, 0, 0);
    expectRingSlots(rig, 8, 2);
}

// A new stream's shape starts the ring at its first place with empty pages of its own size.
// Fault: the place of the old stream's next block kept, past the end of a ring of larger blocks.
TEST(StreamRingReset, StartsAnewInTheNewShape)
{
    RingRig rig(128, 3, 7);
    for (std::int64_t block = 0; block < 5; ++block)
        ringHand(rig, block, 8);
    rig.reset(32768, 9);
    ringHand(rig, 5, 2048);
    expectRingSlots(rig, 0, 5);

    rig.reset(128, 3);
    EXPECT_EQ(ringSlotAt(rig, ringPoint(rig, 0, 0)), std::vector<float>(8, 0.0f));
    std::vector<float> out(8);
    EXPECT_FALSE(rig.ring.copySlot(15 * 2048, out)) << "a slot of the larger pages";
}

struct RingPointCase {
    const char* name;
    std::int32_t rate;
    std::int32_t channels;
    std::int32_t point;
    bool copied;
};

class StreamRingPointTest : public ::testing::TestWithParam<RingPointCase> {};

TEST_P(StreamRingPointTest, CopiesOnlyASlotInsideThePages)
{
    const RingPointCase& c = GetParam();
    RingRig rig(c.rate, c.channels, 7);
    ringHand(rig, 0, rig.geometry.samplesPerSlot);
    std::vector<float> out(static_cast<std::size_t>(rig.geometry.samplesPerSlot), -7.0f);
    EXPECT_EQ(rig.ring.copySlot(c.point, out), c.copied);
    if (!c.copied) {
        EXPECT_EQ(out, std::vector<float>(out.size(), -7.0f)) << "nothing written";
    }
}

INSTANTIATE_TEST_SUITE_P(Points, StreamRingPointTest,
                         ::testing::Values(RingPointCase{"BeforeThePages", 128, 3, -1, false},
                                           RingPointCase{"LastSlotOfTheLastPage", 128, 3, 16 * 1024 - 8, true},
                                           RingPointCase{"SlotPastTheLastPage", 128, 3, 16 * 1024 - 7, false},
                                           RingPointCase{"LastSlotOfGrownPages", 32768, 9, 16 * 2048 - 2048, true},
                                           RingPointCase{"SlotPastGrownPages", 32768, 9, 16 * 2048 - 2047, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
