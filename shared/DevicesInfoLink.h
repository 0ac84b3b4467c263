#pragma once
// The device-list record the program, the bridge and every engine control share. It crosses
// deliverables as one block of memory and is always copied whole, so its layout is fixed to
// the byte. Entry i of an enumeration is USB node i: readers walk positions 0..63 and skip the
// empty ones (flags 0).

#include "shared/NameData.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace shared {

#pragma pack(push, 1)
struct DevicesInfoLink {
    static constexpr std::size_t kEntries = 64;
    static constexpr std::size_t kSerialSize = 16;
    static constexpr std::size_t kVersionSize = 40;

    // Flag bits; 0 marks an empty position.
    static constexpr std::uint32_t kFlagInstrument = 0x02;
    static constexpr std::uint32_t kFlagIdentity = 0x10;
    static constexpr std::uint32_t kFlagOpen = 0x20;
    static constexpr std::uint32_t kFlagRadio = 0x40;

    using Serial = std::array<char, kSerialSize>;
    using Version = std::array<char, kVersionSize>;

    std::uint32_t count;
    std::uint32_t openCount;
    std::array<std::uint32_t, kEntries> linkHandle;
    std::array<std::uint32_t, kEntries> flags;
    std::array<std::uint32_t, kEntries> state;
    std::array<std::uint16_t, kEntries> moduleLinked;
    std::array<std::array<char, 16>, kEntries> reserved;
    std::array<Serial, kEntries> serial;
    std::array<Version, kEntries> version;
    std::array<NameData, kEntries> site;
};
#pragma pack(pop)

static_assert(sizeof(DevicesInfoLink) == 11144);
static_assert(offsetof(DevicesInfoLink, count) == 0);
static_assert(offsetof(DevicesInfoLink, openCount) == 4);
static_assert(offsetof(DevicesInfoLink, linkHandle) == 8);
static_assert(offsetof(DevicesInfoLink, flags) == 264);
static_assert(offsetof(DevicesInfoLink, state) == 520);
static_assert(offsetof(DevicesInfoLink, moduleLinked) == 776);
static_assert(offsetof(DevicesInfoLink, reserved) == 904);
static_assert(offsetof(DevicesInfoLink, serial) == 1928);
static_assert(offsetof(DevicesInfoLink, version) == 2952);
static_assert(offsetof(DevicesInfoLink, site) == 5512);

}  // namespace shared
