#pragma once

#include <cstdint>
#include <vector>

namespace standin {

class Instrument;

// The gap of synchronised saving: 41,1, 7,1, 8,0 and a range packet (first data sector of the
// recording, count; 0: up to the current write position), then 27,1. The instrument answers
// with blocks of partition 0's recording from that sector, one per 41,1 (the first at once),
// then "SC" 00 00; then a StreamReply whose counter is the frame after the last whole frame it
// sent, and it streams from that frame, the frames recorded meanwhile first. 27,0 stops the
// transfer. With the gap-end fault, a range of count 0 ends at the last sector whose end is also
// a frame's end. The range faults (unmarked, short head) hit its blocks too.
class GapTransfer {
public:
    static void install(Instrument& instrument);
    // The next block of an open gap transfer; false when none is open.
    static bool nextBlock(Instrument& instrument);

private:
    static bool command(Instrument& instrument, int argument);
    static void sendBlock(Instrument& instrument);
    static std::uint32_t openEnd(Instrument& instrument, std::uint32_t written);
    static bool sendFaultyHead(Instrument& instrument, std::uint16_t count);
    static void finish(Instrument& instrument);
    static std::vector<std::uint8_t> recordedSectors(Instrument& instrument, std::uint32_t first, std::uint32_t count);
};

}  // namespace standin
