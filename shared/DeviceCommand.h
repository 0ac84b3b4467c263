#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace shared {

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

// Writes the low byte of value as three decimal digits at offset.
constexpr void writeDigits(DeviceCommand& frame, std::size_t offset, int value)
{
    const int lowByte = value & 0xFF;
    frame.bytes[offset] = static_cast<std::uint8_t>('0' + lowByte / 100);
    frame.bytes[offset + 1] = static_cast<std::uint8_t>('0' + lowByte / 10 % 10);
    frame.bytes[offset + 2] = static_cast<std::uint8_t>('0' + lowByte % 10);
}

// Writes the whole frame for (command, argument).
constexpr void buildCommand(DeviceCommand& frame, int command, int argument)
{
    frame.bytes = {0x0D, 0x0A, 'E', 'X', 'C', 'M', '0', '0', '0', '0', '0', '0', 0x0D, 0x0A};
    writeDigits(frame, DeviceCommand::kCommandDigits, command);
    writeDigits(frame, DeviceCommand::kArgumentDigits, argument);
}

// The commands of acquisition and of its stream: 10,1 starts acquiring (10,2 records into the
// instrument's memory) and 4,1 stops; 20 starts, stops, holds and resumes the stream, and 20,2
// asks for the status block.
inline constexpr int kAcquireCommand = 10;
inline constexpr int kAcquireStreaming = 1;
inline constexpr int kStopAcquiringCommand = 4;
inline constexpr int kStopAcquiringArgument = 1;
inline constexpr int kStreamCommand = 20;
enum StreamArgument : int { kStreamStop = 0, kStreamStart = 1, kStreamStatus = 2, kStreamHold = 3, kStreamResume = 4 };

constexpr DeviceCommand makeCommand(int command, int argument)
{
    DeviceCommand frame{};
    buildCommand(frame, command, argument);
    return frame;
}

}  // namespace shared
