#pragma once

#include <array>
#include <cstdint>

namespace bridge {

// Values the program hands over that only the program identifier is ever read back from.
struct StoredValues {
    static constexpr std::array<std::int32_t, 3> kPlotWindowDefaults{0, 172800, 60};

    std::int32_t programId = 0;
    std::array<std::int32_t, 2> programValues{};
    std::array<std::uint8_t, 4> version{};
    std::array<std::int32_t, 3> plotWindow{};
    void* headerData = nullptr;
};

}  // namespace bridge
