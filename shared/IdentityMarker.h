#pragma once
// The 32 bytes an instrument's header region starts with, compared byte for byte as they
// arrive (never word-swapped). The engine, the bridge and the simulated instrument share it.
// It must differ from the word-swapped program identities a default header carries, so that
// such a header is never taken for an instrument's.

#include <array>
#include <cstddef>
#include <string_view>

namespace shared {

inline constexpr std::size_t kIdentityMarkerSize = 32;

inline constexpr std::array<char, kIdentityMarkerSize> kIdentityMarker = [] {
    constexpr std::string_view text = "ZELVARK HEADER REGION IOZELVARK ";
    static_assert(text.size() == kIdentityMarkerSize);
    std::array<char, kIdentityMarkerSize> marker{};
    for (std::size_t i = 0; i < kIdentityMarkerSize; ++i)
        marker[i] = text[i];
    return marker;
}();

}  // namespace shared
