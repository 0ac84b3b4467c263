/*
 * Pins the byte and word exchanges of the wire formats to literal values, then checks the sum test
 * of a word record. The W32 layout is compared as stored bytes as well as read back, so a mistake
 * shared by writer and reader would still show. The record cases build a correct sum and shift it
 * by an offset, which lets one table cover both acceptance and refusal.
 */
#include "iozelvark/protocol/ByteOrder.h"
#include "iozelvark/protocol/WireRecords.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

namespace iozelvark::protocol {
namespace {

TEST(ByteOrder, SwapsBytesAndWordsOfA32BitValue)
{
    EXPECT_EQ(swapBytes32(0x12345678u), 0x78563412u);
    EXPECT_EQ(swapWords32(0x12345678u), 0x56781234u);
    EXPECT_EQ(swapBytes32(swapBytes32(0xA1B2C3D4u)), 0xA1B2C3D4u);
}

TEST(ByteOrder, W32StoresTheHighWordFirst)
{
    std::uint8_t bytes[4]{};
    writeW32(bytes, 64);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 4), (std::vector<std::uint8_t>{0x00, 0x00, 0x40, 0x00}));
    // High word first, but low byte first within each word: 0x00012345 splits into 0x0001 and
    // 0x2345.
    writeW32(bytes, 0x00012345);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 4), (std::vector<std::uint8_t>{0x01, 0x00, 0x45, 0x23}));
    EXPECT_EQ(readW32(bytes), 0x00012345u);
}

TEST(ByteOrder, TextPairsAreExchangedAndAnOddTailStays)
{
    std::string even = "ABCDEF";
    swapTextPairs(std::span(even.data(), even.size()));
    EXPECT_EQ(even, "BADCFE");
    std::string odd = "ABC";
    swapTextPairs(std::span(odd.data(), odd.size()));
    EXPECT_EQ(odd, "BAC");
}

WordSumRecord recordWithSum(std::uint16_t fill, int sumOffset)
{
    WordSumRecord record{};
    record.words.fill(fill);
    const unsigned sum = std::accumulate(record.words.begin(), record.words.begin() + WordSumRecord::kSumWord, 0u);
    // The cast keeps the low 16 bits, so an offset of 0x10000 vanishes and 0x17000 is stored as
    // 0x7000.
    record.words[WordSumRecord::kSumWord] = static_cast<std::uint16_t>(sum + sumOffset);
    return record;
}

TEST(ByteOrder, WordSumAcceptsOnlyTheExactSumModulo65536)
{
    const struct {
        std::uint16_t fill;
        int sumOffset;
        bool accepted;
    } cases[] = {
        {0x0102, 0, true},
        {0x0102, 1, false},
        {0x0102, -1, false},
        {0xFFFF, 0, true},  // 23 x 0xFFFF wraps many times
        {0x1000, 0, true},  // 23 x 0x1000 = 0x17000, wraps once
        {0x1000, 0x10000, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recordWithSum(c.fill, c.sumOffset).sumMatches(), c.accepted) << c.fill << " " << c.sumOffset;
}

}  // namespace
}  // namespace iozelvark::protocol
