/*
 * Parameters are written in two steps: 24,1 announces one packet, which keep holds as pending, and
 * 23,1 acknowledges it and empties the slot.
 */
#include "standin/ParameterCommands.h"

#include "standin/Instrument.h"

namespace standin {

namespace {

constexpr std::size_t kParameterPacketSize = 11;

std::vector<std::uint8_t> acknowledgement()
{
    return {0x55, 0xAA, 0, 0, 0, 0, 0xAA, 0x55};
}

}  // namespace

void ParameterCommands::install(Instrument& instrument)
{
    instrument.registerCommand(24, announce);
    instrument.registerCommand(23, apply);
}

bool ParameterCommands::announce(Instrument& instrument, int argument)
{
    if (argument != 1)
        return false;
    // A packet left from an earlier announcement must not be acknowledged in place of the new one.
    instrument.state().pendingParameter.clear();
    instrument.expectPackets(1, keep);
    return true;
}

bool ParameterCommands::apply(Instrument& instrument, int argument)
{
    if (argument != 1)
        return false;
    // Without a pending packet the command still counts as handled, but the host gets no reply,
    // only a note.
    if (instrument.state().pendingParameter.empty()) {
        instrument.note("no parameter packet to apply");
        return true;
    }
    instrument.state().pendingParameter.clear();
    instrument.reply(acknowledgement());
    return true;
}

void ParameterCommands::keep(Instrument& instrument, const std::vector<std::uint8_t>& packet)
{
    // Range and text packets are longer; they carry no parameter.
    if (packet.size() == kParameterPacketSize)
        instrument.state().pendingParameter = packet;
}

}  // namespace standin
