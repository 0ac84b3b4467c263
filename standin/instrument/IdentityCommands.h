#pragma once

#include "standin/instrument/InstrumentState.h"

#include <array>
#include <cstdint>
#include <vector>

namespace standin {

class Instrument;

// Who the instrument is: 1,0 answers the InfoBlock, 2,0 the version text, 2,2 the serial text.
class IdentityCommands {
public:
    static void install(Instrument& instrument);

    // A 48-byte word-sum record of the words, its sum spoilt when that fault is armed.
    static std::vector<std::uint8_t> wordSumReply(InstrumentState& state,
                                                  const std::array<std::uint16_t, InstrumentState::kRecordWords>& words,
                                                  int extraSumOffset = 0);

private:
    static bool query(Instrument& instrument, int argument);
    static bool identity(Instrument& instrument, int argument);
    static std::vector<std::uint8_t> versionText(InstrumentState& state);
    static std::vector<std::uint8_t> serialText(InstrumentState& state);
};

}  // namespace standin
