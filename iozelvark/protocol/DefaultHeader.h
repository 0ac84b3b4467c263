#pragma once

#include "iozelvark/protocol/HeaderImage.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace iozelvark::protocol {

inline constexpr int kTesterProgram = 3;

struct DefaultHeaderInputs {
    std::uint16_t model = 0;
    std::uint16_t channels = 0;  // StatusBlock word 1
    std::int32_t rate = 0;
    std::int32_t granularitySeconds = 0;
    std::array<std::uint8_t, 3> version{};  // low bytes of the host's major, minor, revision
    int programKind = 0;
    std::string_view serialNumber;
};

// Fills the image the way a header the instrument did not supply looks; the channel table
// and calibration are left to the caller.
void buildDefaultHeader(HeaderImage& header, const DefaultHeaderInputs& inputs);

}  // namespace iozelvark::protocol
