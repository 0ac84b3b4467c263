#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace iozelvark::protocol {

// One command frame: 0D 0A "EXCM", the command and the argument as three decimal digits of
// their low byte each, 0D 0A.
#pragma pack(push, 1)
struct DeviceCommand {
    static constexpr std::size_t kCommandDigits = 6;
    static constexpr std::size_t kArgumentDigits = 9;
    std::array<std::uint8_t, 14> bytes;
};
#pragma pack(pop)
static_assert(sizeof(DeviceCommand) == 14);

// Writes the whole frame for (command, argument).
void buildCommand(DeviceCommand& frame, int command, int argument);

// Writes the low byte of value as three decimal digits at offset.
void writeDigits(DeviceCommand& frame, std::size_t offset, int value);

}  // namespace iozelvark::protocol
