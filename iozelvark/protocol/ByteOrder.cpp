/*
 * Converts between host values and the instrument's layouts: 16-bit words are little-endian, while
 * the W32 functions put the high word of a 32-bit value first.
 */
#include "iozelvark/protocol/ByteOrder.h"

#include <utility>

namespace iozelvark::protocol {

// 0x11223344 becomes 0x44332211.
std::uint32_t swapBytes32(std::uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}

// 0x11223344 becomes 0x33441122; the bytes within each word keep their order.
std::uint32_t swapWords32(std::uint32_t value)
{
    return (value >> 16) | (value << 16);
}

namespace {

template <typename Byte>
void swapPairs(std::span<Byte> text)
{
    // The bound leaves the last byte of an odd-length text in place and handles empty text.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        std::swap(text[i], text[i + 1]);
}

}  // namespace

void swapTextPairs(std::span<char> text)
{
    swapPairs(text);
}

void swapTextPairs(std::span<std::uint8_t> text)
{
    swapPairs(text);
}

// The sum wraps at 16 bits: 0xFFFF and 2 add up to 1.
bool checkSum(std::span<const std::uint16_t> words, std::uint16_t expected)
{
    std::uint16_t sum = 0;
    for (const std::uint16_t word : words)
        sum = static_cast<std::uint16_t>(sum + word);
    return sum == expected;
}

std::uint16_t readU16Le(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

void writeU16Le(std::uint8_t* bytes, std::uint16_t value)
{
    bytes[0] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

// The bytes 22 11 44 33 (hex) read as 0x11223344.
std::uint32_t readW32(const std::uint8_t* bytes)
{
    return (std::uint32_t{readU16Le(bytes)} << 16) | readU16Le(bytes + 2);
}

void writeW32(std::uint8_t* bytes, std::uint32_t value)
{
    writeU16Le(bytes, static_cast<std::uint16_t>(value >> 16));
    writeU16Le(bytes + 2, static_cast<std::uint16_t>(value & 0xFFFF));
}

void writeU32Be(std::uint8_t* bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

}  // namespace iozelvark::protocol
