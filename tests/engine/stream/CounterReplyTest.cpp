/*
 * Feeds hand-built replies to the decoder and checks the result code and the counter it finds.
 * Every case passes through the same parameterized test.
 */
#include "iozelvark/stream/CounterReply.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using iozelvark::CounterReply;

constexpr int kWrongReply = 35;

// The marker 0xAA55, the counter's high and low words (least significant byte first), then ten
// bytes the reply does not use.
std::vector<std::uint8_t> reply(std::uint16_t marker, std::uint16_t high, std::uint16_t low, std::size_t size = 16)
{
    // Room for the three words even when a shorter reply is asked for; the resize at the end cuts
    // it to size.
    std::vector<std::uint8_t> bytes(std::max<std::size_t>(size, 6), 0x77);
    for (std::size_t at = 0; const std::uint16_t word : {marker, high, low}) {
        bytes[at++] = static_cast<std::uint8_t>(word & 0xFF);
        bytes[at++] = static_cast<std::uint8_t>(word >> 8);
    }
    bytes.resize(size);
    return bytes;
}

struct ReplyCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int result;
    // Empty when the reply is refused, which keeps that apart from a counter of zero.
    std::optional<std::int32_t> counter;
};

class CounterReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(CounterReplyTest, DecodesItsMarkerAndCounter)
{
    const CounterReply decoded = CounterReply::decode(GetParam().bytes);
    EXPECT_EQ(decoded.result(), GetParam().result);
    EXPECT_EQ(decoded.counter(), GetParam().counter);
    // Holds for refused replies as well: result 35 does not count as failed.
    EXPECT_FALSE(decoded.failed());
}

// Words 0x0001 and 0x0203 join to 0x00010203. With 0x8000 on top the bits are kept and the counter
// turns negative. The 15-byte reply has its marker and counter complete but is still refused for
// its length.
INSTANTIATE_TEST_SUITE_P(
    Replies, CounterReplyTest,
    ::testing::Values(ReplyCase{"Counter", reply(0xAA55, 0x0001, 0x0203), 0, 0x00010203},
                      ReplyCase{"CounterZero", reply(0xAA55, 0, 0), 0, 0},
                      ReplyCase{"CounterPastSignedRange", reply(0xAA55, 0x8000, 0x0001), 0, static_cast<std::int32_t>(0x80000001u)},
                      ReplyCase{"NoMarker", reply(0x55AA, 0, 8), kWrongReply, std::nullopt},
                      ReplyCase{"ShortReply", reply(0xAA55, 0, 8, 15), kWrongReply, std::nullopt},
                      ReplyCase{"Nothing", {}, kWrongReply, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
