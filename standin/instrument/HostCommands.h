#pragma once

#include <cstdint>
#include <vector>

namespace standin {

class Instrument;
struct InstrumentState;

// Commands the host sends on its operator's behalf: 1,0 the InfoBlock query, 1,3 the beep
// and 1,8 the start query; 3,k the remote keys; 22,0 and 22,1 the radio; 18,2 the memory
// size. Beeps, keys and start queries change nothing and show in the wire log.
class HostCommands {
public:
    static void install(Instrument& instrument);

    // The 10-byte memory reply: the size in sectors in bytes 6-9, high word first.
    static std::vector<std::uint8_t> memoryReply(std::uint32_t sectors);

private:
    static bool query(Instrument& instrument, int argument);
    static bool key(Instrument& instrument, int argument);
    static bool radio(Instrument& instrument, int argument);
    // An InfoBlock read during an acquisition start: the one that makes the radio modules ready
    // clears their not-ready count.
    static void countRadioPoll(InstrumentState& state);
    static bool memory(Instrument& instrument, int argument);
};

}  // namespace standin
