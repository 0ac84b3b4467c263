#pragma once

#include <cstdint>
#include <string_view>

namespace iozelvark::protocol {

class Link;
struct DeviceState;

inline constexpr std::string_view kSiteTitle = "SITE NAME & DATA      ";
inline constexpr std::uint32_t kSiteBlockAddress = 4 + 32;

// The header region of a recording partition (14,nn) into state.header from 0x4000; a
// region without the identity marker is replaced by the default header.
int readHeaderSector(Link& link, DeviceState& state, int partition);

// The site block of a site (7,1, 8,0, address packet, 13,nn) into state.nameData.
int readSiteSector(Link& link, DeviceState& state, int site);

// state.nameData into the instrument's site block (30,4, four text packets, 29,1).
int writeSiteSector(Link& link, const DeviceState& state);

}  // namespace iozelvark::protocol
