#pragma once

#include <array>
#include <cstdint>

namespace iozelvark::protocol {

// Second, minute, hour, day, month and year of the century, each a packed-BCD number in
// the low byte of a little-endian word.
#pragma pack(push, 1)
struct BcdTime {
    std::array<std::uint16_t, 6> values;
    friend bool operator==(const BcdTime&, const BcdTime&) = default;
};
#pragma pack(pop)
static_assert(sizeof(BcdTime) == 12);

}  // namespace iozelvark::protocol
