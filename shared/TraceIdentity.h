#pragma once
// What its readers take for a trace file (".trc"): a whole header whose region starts with a
// trace identity, and a channel count and a rate that a reader can divide by and walk with.
// Shared by the engine and the bridge.

#include "shared/ByteOrder.h"
#include "shared/IdentityMarker.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace shared {

inline constexpr std::size_t kTraceHeaderBytes = 0xC000;
inline constexpr std::size_t kTraceIdentityOffset = 0x4000;
inline constexpr std::uint16_t kTraceMostChannels = 16;

// The identity texts of the headers this system builds itself, in reading order; they are
// stored word-swapped.
inline constexpr std::string_view kManagerIdentity = "BELMARIK S.p.A. ZELVARK MANAGER.";
inline constexpr std::string_view kTesterIdentity = "BELMARIK S.p.A. ZELVARK TESTER. ";

// The identity marker of an instrument's header, or the identity text of a default header.
inline bool isTraceIdentity(std::span<const std::uint8_t, kIdentityMarkerSize> identity)
{
    if (std::equal(identity.begin(), identity.end(), kIdentityMarker.begin(),
                   [](std::uint8_t byte, char marker) { return byte == static_cast<std::uint8_t>(marker); }))
        return true;
    std::array<char, kIdentityMarkerSize> text{};
    std::transform(identity.begin(), identity.end(), text.begin(), [](std::uint8_t byte) { return static_cast<char>(byte); });
    swapTextPairs(text);
    const std::string_view read(text.data(), text.size());
    return read == kManagerIdentity || read == kTesterIdentity;
}

constexpr bool usableChannelsAndRate(std::uint16_t channels, std::uint16_t rate)
{
    return channels >= 1 && channels <= kTraceMostChannels && rate != 0;
}

}  // namespace shared
