#pragma once
// The instrument's byte orders: 16-bit words least significant byte first, 32-bit values as
// two words with the high word first, request addresses most significant byte first, and
// texts with the two bytes of every word exchanged.

#include <cstddef>
#include <cstdint>
#include <span>

namespace iozelvark::protocol {

// Reverses the four bytes of a 32-bit value.
std::uint32_t swapBytes32(std::uint32_t value);

// Exchanges the two 16-bit halves of a 32-bit value.
std::uint32_t swapWords32(std::uint32_t value);

// Exchanges the two bytes of every 16-bit pair; a trailing odd byte stays where it is.
void swapTextPairs(std::span<char> text);
void swapTextPairs(std::span<std::uint8_t> text);

// True when expected equals the sum of the words taken modulo 65,536.
bool checkSum(std::span<const std::uint16_t> words, std::uint16_t expected);

std::uint16_t readU16Le(const std::uint8_t* bytes);
void writeU16Le(std::uint8_t* bytes, std::uint16_t value);

// 32-bit value stored as two little-endian words, the high word first.
std::uint32_t readW32(const std::uint8_t* bytes);
void writeW32(std::uint8_t* bytes, std::uint32_t value);

// 32-bit value stored most significant byte first.
void writeU32Be(std::uint8_t* bytes, std::uint32_t value);

}  // namespace iozelvark::protocol
