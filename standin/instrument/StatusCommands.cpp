/*
 * Answers two status requests from the instrument's state: the status words as a record closed by
 * a sum, and the channel table. install ties both handlers to their command numbers, and each
 * handler returns false for an argument it does not answer. Faults set in the state can spoil
 * either reply.
 */
#include "standin/instrument/StatusCommands.h"

#include "standin/instrument/IdentityCommands.h"
#include "standin/instrument/Instrument.h"

#include <algorithm>

namespace standin {

namespace {

constexpr std::size_t kDigitalMaximum = 12;
constexpr std::size_t kDigitalMaximumSize = 4;

}  // namespace

void StatusCommands::install(Instrument& instrument)
{
    instrument.registerCommand(20, status);
    instrument.registerCommand(31, channelTable);
}

bool StatusCommands::status(Instrument& instrument, int argument)
{
    if (argument != 2)
        return false;
    InstrumentState& state = instrument.state();
    // Without the fault the offset is 0 and the sum goes out right.
    const int statusOffset = state.faults.take(InstrumentFaults::Fault::StatusSum).value_or(0);
    instrument.reply(IdentityCommands::wordSumReply(state, state.statusWords, statusOffset));
    return true;
}

bool StatusCommands::channelTable(Instrument& instrument, int argument)
{
    if (argument != 1)
        return false;
    InstrumentState& state = instrument.state();
    // This is a copy, so the fault zeroes bytes 12 to 15 of this reply while the table in the
    // state keeps its maximum.
    std::vector<std::uint8_t> table = state.channelTable;
    // An instrument that keeps no descriptors: digital maximum 0 in the first one.
    if (state.faults.take(InstrumentFaults::Fault::ChannelsEmpty))
        std::fill_n(table.begin() + kDigitalMaximum, kDigitalMaximumSize, 0);
    instrument.reply(std::move(table));
    return true;
}

}  // namespace standin
