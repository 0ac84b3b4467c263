#pragma once

#include <cstdint>

namespace iozelvark::protocol {

// The model that never streams: its link has nothing to drain, and its default header
// carries the instrument's own identity marker.
inline constexpr std::uint16_t kModelWithoutStream = 200;

}  // namespace iozelvark::protocol
