#pragma once

#include <cstdint>
#include <vector>

namespace standin {

class Instrument;

// The instrument's sectors: 14,nn answers the header region of partition nn; 7,1 and 8,0 with
// an address packet open a memory transfer, and 13,nn then answers the site block of
// partition nn when the transfer addresses it (a range packet in its place goes to the range
// transfer); 30,4 with four text packets and 29,1 rewrites the site texts.
class SectorCommands {
public:
    static void install(Instrument& instrument);
    // "SC", the sector count and the sectors, with the marker and count faults applied.
    static void replySectors(Instrument& instrument, std::uint16_t count, const std::vector<std::uint8_t>& sectors);

private:
    static bool headerSector(Instrument& instrument, int partition);
    static bool openTransfer(Instrument& instrument, int argument);
    static bool transferAddress(Instrument& instrument, int argument);
    static bool siteBlock(Instrument& instrument, int site);
    static bool beginSiteWrite(Instrument& instrument, int argument);
    static bool endSiteWrite(Instrument& instrument, int argument);
    static void keepAddress(Instrument& instrument, const std::vector<std::uint8_t>& packet);
    static void keepText(Instrument& instrument, const std::vector<std::uint8_t>& packet);
};

}  // namespace standin
