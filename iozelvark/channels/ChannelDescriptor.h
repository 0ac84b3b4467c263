#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace iozelvark {

// One channel of a trace header's descriptor table, in its stored form: labels word-swapped,
// every number as two 16-bit halves, the more significant half first.
#pragma pack(push, 1)
struct ChannelDescriptor {
    std::array<char, 12> labels{};
    std::array<std::uint8_t, 4> digitalMaximum{};
    std::array<std::uint8_t, 4> digitalMinimum{};
    std::array<std::uint8_t, 4> rangeA{};
    std::array<std::uint8_t, 4> rangeB{};
    std::array<std::uint8_t, 4> reserved{};

    static ChannelDescriptor make(std::string_view positive, std::string_view negative, std::int64_t maximum,
                                  std::int64_t minimum, std::int64_t a, std::int64_t b);
};
#pragma pack(pop)
static_assert(sizeof(ChannelDescriptor) == 32);

}  // namespace iozelvark
