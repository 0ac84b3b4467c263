#pragma once
// The instrument's byte orders: 16-bit words least significant byte first, 32-bit values as
// two words with the high word first, request addresses most significant byte first, and
// texts with the two bytes of every word exchanged. Shared by the engine and the bridge.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace shared {

// Reverses the four bytes of a 32-bit value.
constexpr std::uint32_t swapBytes32(std::uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}

// Exchanges the two 16-bit halves of a 32-bit value.
constexpr std::uint32_t swapWords32(std::uint32_t value)
{
    return (value >> 16) | (value << 16);
}

// Exchanges the two bytes of every 16-bit pair; a trailing odd byte stays where it is.
template <typename Byte>
void swapPairs(std::span<Byte> text)
{
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        std::swap(text[i], text[i + 1]);
}

inline void swapTextPairs(std::span<char> text)
{
    swapPairs(text);
}

inline void swapTextPairs(std::span<std::uint8_t> text)
{
    swapPairs(text);
}

// True when expected equals the sum of the words taken modulo 65,536.
constexpr bool checkSum(std::span<const std::uint16_t> words, std::uint16_t expected)
{
    std::uint16_t sum = 0;
    for (const std::uint16_t word : words)
        sum = static_cast<std::uint16_t>(sum + word);
    return sum == expected;
}

constexpr std::uint16_t readU16Le(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

constexpr void writeU16Le(std::uint8_t* bytes, std::uint16_t value)
{
    bytes[0] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

// 32-bit value stored as two little-endian words, the high word first.
constexpr std::uint32_t readW32(const std::uint8_t* bytes)
{
    return (std::uint32_t{readU16Le(bytes)} << 16) | readU16Le(bytes + 2);
}

constexpr void writeW32(std::uint8_t* bytes, std::uint32_t value)
{
    writeU16Le(bytes, static_cast<std::uint16_t>(value >> 16));
    writeU16Le(bytes + 2, static_cast<std::uint16_t>(value & 0xFFFF));
}

// 32-bit value stored most significant byte first.
constexpr void writeU32Be(std::uint8_t* bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

}  // namespace shared
