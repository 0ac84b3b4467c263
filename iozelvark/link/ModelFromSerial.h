#pragma once

#include <cstdint>
#include <string_view>

namespace iozelvark {

// The model code a serial number's prefix names ("QMA"/"QMB" 192, "QM3"/"QN3" 194, "QMC" 200),
// read from its first 22 characters trimmed of blanks; 0 for any other prefix.
std::uint16_t modelFromSerial(std::string_view serial);

}  // namespace iozelvark
