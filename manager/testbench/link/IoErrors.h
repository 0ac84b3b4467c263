#pragma once

#include "manager/testbench/link/InstrumentIo.h"

#include <cstdint>

// The failures of the generator's line, with the instrument library's numbers and wording, so
// that the bench's log reads as the operator knows it.
namespace testbench::ioerrors {

inline constexpr std::int32_t kTimeout = -1073807339;
inline constexpr std::int32_t kResourceNotFound = -1073807343;
inline constexpr std::int32_t kInvalidResourceName = -1073807342;
inline constexpr std::int32_t kResourceBusy = -1073807246;
inline constexpr std::int32_t kIo = -1073807298;
inline constexpr std::int32_t kConnectionLost = -1073807194;
inline constexpr std::int32_t kInvalidSession = -1073807346;
inline constexpr std::int32_t kSystem = -1073807360;

IoError timeout();
IoError resourceNotFound();
IoError invalidResourceName();
IoError resourceBusy();
IoError io();
IoError connectionLost();
IoError invalidSession();
IoError system();

}  // namespace testbench::ioerrors
