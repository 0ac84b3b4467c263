#include "standin/IdentityCommands.h"

#include "standin/Instrument.h"
#include "standin/WireText.h"
#include "standin/WordSumRecord.h"

namespace standin {

namespace {

// InfoBlock words. The ones left at 0 say: not acquiring (3), the link is accepted (16), not
// recording into memory (20), nothing to report at acquisition start (21).
constexpr std::size_t kReplyMarkerWord = 0;
constexpr std::size_t kModelWord = 22;
constexpr std::uint16_t kReplyMarker = 0xAA55;

std::vector<std::uint8_t> infoBlock(const InstrumentState& state)
{
    WordSumRecord record;
    record.setWord(kReplyMarkerWord, kReplyMarker);
    record.setWord(kModelWord, static_cast<std::uint16_t>(state.model));
    return record.bytes();
}

}  // namespace

void IdentityCommands::install(Instrument& instrument)
{
    instrument.registerCommand(1, query);
    instrument.registerCommand(2, identity);
}

bool IdentityCommands::query(Instrument& instrument, int argument)
{
    if (argument != 0)
        return false;
    instrument.reply(infoBlock(instrument.state()));
    return true;
}

bool IdentityCommands::identity(Instrument& instrument, int argument)
{
    switch (argument) {
    case 0:
        instrument.reply(WireText::wordSwapped(instrument.state().firmware));
        return true;
    case 2:
        instrument.reply(WireText::wordSwapped(instrument.state().serial));
        return true;
    default:
        return false;
    }
}

}  // namespace standin
