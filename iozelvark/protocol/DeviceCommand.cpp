/*
 * Builds the fixed-length ASCII command frame, with command and argument as three decimal digits
 * each.
 */
#include "iozelvark/protocol/DeviceCommand.h"

namespace iozelvark::protocol {

// Only the low byte is written, so 300 appears as "044".
void writeDigits(DeviceCommand& frame, std::size_t offset, int value)
{
    const int lowByte = value & 0xFF;
    frame.bytes[offset] = static_cast<std::uint8_t>('0' + lowByte / 100);
    frame.bytes[offset + 1] = static_cast<std::uint8_t>('0' + lowByte / 10 % 10);
    frame.bytes[offset + 2] = static_cast<std::uint8_t>('0' + lowByte % 10);
}

void buildCommand(DeviceCommand& frame, int command, int argument)
{
    // Command 10 with argument 2 reads EXCM010002 between the line breaks.
    frame.bytes = {0x0D, 0x0A, 'E', 'X', 'C', 'M', '0', '0', '0', '0', '0', '0', 0x0D, 0x0A};
    writeDigits(frame, DeviceCommand::kCommandDigits, command);
    writeDigits(frame, DeviceCommand::kArgumentDigits, argument);
}

}  // namespace iozelvark::protocol
