/*
 * Takes a parameter in two steps that share the pending packet in the instrument's state. The
 * announcement empties it and asks for one packet, which is kept when it arrives; the apply
 * command then stores it by id, lets it take effect, clears it and replies. The acknowledgement is
 * built from the threshold outcome, so it comes last.
 */
#include "standin/instrument/ParameterCommands.h"

#include "standin/instrument/Instrument.h"
#include "standin/instrument/ParameterEffects.h"

namespace standin {

namespace {

constexpr std::size_t kParameterPacketSize = 11;
constexpr std::size_t kParameterIdByte = 6;
constexpr std::size_t kShortAck = 4;

enum StatusWord : std::size_t { ActiveModules = 12, LinkedModule = 13 };

std::vector<std::uint8_t> acknowledgement(InstrumentState& state, const ParameterStore::Outcome& outcome)
{
    const auto& data = outcome.answer ? *outcome.answer : state.parameterReply;
    std::vector<std::uint8_t> ack{0x55, 0xAA, data[0], data[1], data[2], data[3], 0xAA, 0x55};
    const bool tailSwapped = outcome.fault == ParameterStore::AckFault::TailSwapped;
    // An armed fault swaps the tail whatever its value, and two requests at once still swap only
    // once. Asking the armed fault first uses up a one-shot even when the outcome swaps too.
    if (state.faults.take(InstrumentFaults::Fault::AckTail) || tailSwapped) {
        ack[6] = 0x55;
        ack[7] = 0xAA;
    }
    // Cut last, so a short acknowledgement is the two lead bytes and two data bytes, without any
    // tail.
    if (outcome.fault == ParameterStore::AckFault::Short)
        ack.resize(kShortAck);
    return ack;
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
    // Without this, a packet left from an earlier announcement could be applied if the new one is
    // not kept.
    instrument.state().pendingParameter.clear();
    instrument.expectPackets(1, keep);
    return true;
}

bool ParameterCommands::apply(Instrument& instrument, int argument)
{
    if (argument != 1)
        return false;
    InstrumentState& state = instrument.state();
    if (state.pendingParameter.empty()) {
        instrument.note("no parameter packet to apply");
        return true;
    }
    // The id byte can be read unchecked because only 11-byte packets are ever kept as pending.
    state.parameters[state.pendingParameter[kParameterIdByte]] = state.pendingParameter;
    ParameterEffects::apply(instrument, state.pendingParameter);
    const ParameterStore::Outcome outcome =
        state.thresholds.apply(state.pendingParameter, state.statusWords[ActiveModules], state.statusWords[LinkedModule]);
    if (!outcome.note.empty())
        instrument.note(outcome.note);
    state.pendingParameter.clear();
    instrument.reply(acknowledgement(state, outcome));
    return true;
}

void ParameterCommands::keep(Instrument& instrument, const std::vector<std::uint8_t>& packet)
{
    // Range and text packets are longer; they carry no parameter.
    if (packet.size() == kParameterPacketSize)
        instrument.state().pendingParameter = packet;
}

}  // namespace standin
