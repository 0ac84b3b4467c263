#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace iozelvark::protocol {

// One row of a header's sector table as stored: a word-swapped 16-character name, the
// sector number with its halves swapped, two zero bytes.
#pragma pack(push, 1)
struct SectorEntry {
    std::array<char, 16> storedName;
    std::array<std::uint8_t, 4> storedSector;
    std::array<std::uint8_t, 2> zero;

    static SectorEntry make(std::string_view name, std::uint32_t sector);
    std::string name() const;
    std::uint32_t sector() const;
};
#pragma pack(pop)
static_assert(sizeof(SectorEntry) == 22);

}  // namespace iozelvark::protocol
