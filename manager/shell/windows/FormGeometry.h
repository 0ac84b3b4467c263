#pragma once

#include <cstdint>

namespace shell {

// A window's place as the settings file stores it: twenty bytes, little-endian, positions and
// sizes in twips.
#pragma pack(push, 1)
struct FormGeometry {
    // A window's state as it runs; the settings file stores only 0 and 2.
    static constexpr std::int16_t kMinimised = 1;

    std::int16_t flag;
    std::int32_t top;
    std::int32_t left;
    std::int32_t height;
    std::int32_t width;
    std::int16_t state;  // 0 normal, 2 maximised
};
#pragma pack(pop)

static_assert(sizeof(FormGeometry) == 20);

}  // namespace shell
