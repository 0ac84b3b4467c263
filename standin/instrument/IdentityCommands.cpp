/*
 * Builds the replies that tell the host which instrument it talks to, and spoils them when a
 * matching fault is armed. The handlers take the words and texts from InstrumentState, and the
 * texts are word-swapped just before sending. wordSumReply is shared with HostCommands.
 */
#include "standin/instrument/IdentityCommands.h"

#include "standin/instrument/Instrument.h"
#include "standin/bus/WireText.h"
#include "standin/instrument/WordSumRecord.h"

#include <algorithm>

namespace standin {

using Fault = InstrumentFaults::Fault;

std::vector<std::uint8_t> IdentityCommands::wordSumReply(InstrumentState& state,
                                                         const std::array<std::uint16_t, InstrumentState::kRecordWords>& words,
                                                         int extraSumOffset)
{
    WordSumRecord record;
    for (std::size_t i = 0; i < words.size(); ++i)
        record.setWord(i, words[i]);
    // Without an armed fault the offset is just extraSumOffset. An armed fault adds its value, so
    // both can act on the same record.
    return record.bytes(state.faults.take(Fault::WordSum).value_or(0) + extraSumOffset);
}

void IdentityCommands::install(Instrument& instrument)
{
    instrument.registerCommand(1, query);
    instrument.registerCommand(2, identity);
}

bool IdentityCommands::query(Instrument& instrument, int argument)
{
    if (argument != 0)
        return false;
    InstrumentState& state = instrument.state();
    instrument.reply(wordSumReply(state, state.infoWords));
    return true;
}

bool IdentityCommands::identity(Instrument& instrument, int argument)
{
    switch (argument) {
    case 0:
        instrument.reply(WireText::wordSwapped(versionText(instrument.state())));
        return true;
    case 2:
        instrument.reply(WireText::wordSwapped(serialText(instrument.state())));
        return true;
    default:
        return false;
    }
}

std::vector<std::uint8_t> IdentityCommands::versionText(InstrumentState& state)
{
    // Works on a copy, so the fault alters this reply and not the stored firmware text.
    std::vector<std::uint8_t> text = state.firmware;
    // A chosen length: the text ends there and NULs fill the rest of its field.
    if (const auto length = state.faults.take(Fault::VersionLength))
        std::fill(text.begin() + std::clamp<std::ptrdiff_t>(*length, 0, static_cast<std::ptrdiff_t>(text.size())),
                  text.end(), 0);
    return text;
}

std::vector<std::uint8_t> IdentityCommands::serialText(InstrumentState& state)
{
    std::vector<std::uint8_t> text = state.serial;
    // The fault is taken before the text is tested, so it is used up even if the serial is empty.
    // Otherwise its value replaces the last byte.
    if (const auto byte = state.faults.take(Fault::IdentityByte); byte && !text.empty())
        text.back() = static_cast<std::uint8_t>(*byte);
    return text;
}

}  // namespace standin
