#pragma once

#include "standin/memory/RangeTransfer.h"

#include <cstdint>
#include <vector>

namespace standin {

class Instrument;

// Range transfers over a partition's sector space: 7,1 and 8,0 with a range packet name the
// sectors, 17,nn sends the first block of partition nn, each 41,1 the next, and "SC" 00 00
// ends the range; 17,0 stops a transfer. A block is "SC", the sector count (at most 128, low
// byte first) and the sectors.
class RangeCommands {
public:
    static constexpr std::uint32_t kMaxBlockSectors = 128;

    static void install(Instrument& instrument);
    // The 13-byte range packet: start and count, most significant byte first.
    static void keepRange(Instrument& instrument, const std::vector<std::uint8_t>& packet);
    // Sends the block the hold fault kept back; false when none waits.
    static bool release(Instrument& instrument);
    // The 4-byte head of a block: the marker and the sector count, low byte first.
    static std::vector<std::uint8_t> blockHead(std::uint16_t count, char first = 'S', char second = 'C');

private:
    static bool nextBlock(Instrument& instrument, int argument);
    static bool sendPartition(Instrument& instrument, int argument);
    static void sendBlock(Instrument& instrument);
    static void sendFaultyBlock(Instrument& instrument, const RangeFault& fault);
    static std::vector<std::uint8_t> takeSectors(Instrument& instrument, std::uint32_t count);
};

}  // namespace standin
