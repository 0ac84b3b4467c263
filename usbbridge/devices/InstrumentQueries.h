#pragma once

#include <cstdint>

namespace platform {
class Clock;
}

namespace bridge {

class DeviceLists;
class InstrumentProbe;
class NodeTable;
class SlotRecords;

// Beep and the two memory queries of a listed instrument. The beep opens the instrument's node
// by the location the last enumeration recorded for its position; the queries use the node
// handle of a slot opened with openUSB_ and answer 0 without one.
class InstrumentQueries {
public:
    struct Parts {
        const DeviceLists& lists;
        const NodeTable& nodes;
        const InstrumentProbe& probe;
        const SlotRecords& records;
    };

    explicit InstrumentQueries(Parts parts);

    // 0 beeped, -1 not listed, else the D2XX status of the failing open or write.
    std::int32_t zelvarkBeep(const char* serial) const;
    std::int32_t partition2Seconds(const char* serial) const;
    std::int32_t tictac(const char* serial, const platform::Clock& clock) const;

    // Seconds of recording that a memory of this many sectors holds, the first 96 sectors
    // aside, rounded down to a multiple of 12; 0 without channels, rate or room.
    static std::int32_t recordingSeconds(std::uint32_t sectors, std::uint32_t channels, std::uint32_t rate);

private:
    bool readMemorySectors(int position, std::uint32_t& sectors) const;

    Parts parts_;
};

}  // namespace bridge
