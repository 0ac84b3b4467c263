#pragma once

#include "iozelvark/protocol/HeaderImage.h"

#include <cstdint>

namespace iozelvark {

// What the control derives from a trace header: where samples start and how long a period
// of one recording block lasts.
class HeaderMeasures {
public:
    static constexpr std::int32_t kDefaultGranularitySeconds = 12;

    // (POLY DATA sector + 32) x 512, without overflow for any stored sector number.
    static std::uint64_t dataOffset(const protocol::HeaderImage& header);
    // Block size x 512 / (rate x channels x 2) seconds; a header with 0 in any of them, or a
    // period under a second, gives the default.
    static std::int32_t granularitySeconds(const protocol::HeaderImage& header);
    // The header's lost samples in seconds at rate; 0 without a rate.
    static double lostTime(const protocol::HeaderImage& header, std::int32_t rate);
};

}  // namespace iozelvark
