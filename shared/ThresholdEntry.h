#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace shared {

static_assert(std::endian::native == std::endian::little, "threshold entries are stored little-endian as laid out");

// One threshold slot of a module, as the instrument keeps it and the ".zvk" file stores it.
#pragma pack(push, 1)
struct ThresholdEntry {
    std::uint8_t active;
    std::uint8_t mode;
    std::int16_t count;
    std::int32_t level;
};
#pragma pack(pop)

static_assert(sizeof(ThresholdEntry) == 8);
static_assert(offsetof(ThresholdEntry, count) == 2);
static_assert(offsetof(ThresholdEntry, level) == 4);

}  // namespace shared
