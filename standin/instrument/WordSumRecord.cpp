/*
 * Collects 16-bit words and turns them into little-endian bytes, working out the closing sum only
 * then.
 */
#include "standin/instrument/WordSumRecord.h"

namespace standin {

void WordSumRecord::setWord(std::size_t index, std::uint16_t value)
{
    // Word 23 and indexes past the end are dropped without a sign, since bytes() computes the sum
    // itself.
    if (index < kSumWord)
        words_[index] = value;
}

std::vector<std::uint8_t> WordSumRecord::bytes(int sumOffset) const
{
    std::uint16_t sum = 0;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kWords * 2);
    for (std::size_t i = 0; i < kWords; ++i) {
        // Words 1 and 2 with the rest zero give the sum 3.
        const std::uint16_t word = i == kSumWord ? static_cast<std::uint16_t>(sum + sumOffset) : words_[i];
        sum = static_cast<std::uint16_t>(sum + word);
        bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    return bytes;
}

}  // namespace standin
