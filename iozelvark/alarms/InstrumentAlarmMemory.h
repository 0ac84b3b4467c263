#pragma once

#include <cstdint>
#include <vector>

namespace iozelvark {

namespace protocol {
class Link;
}

// The instrument's own alarm records, read over the wire. Each answers 0 or the failure: a
// D2XX status, 31 for a short reply, 35 for a reply that is not what was asked.
class InstrumentAlarmMemory {
public:
    // One alarm of the instrument's alarm sector: the minute it fell in and the slots that
    // alarmed.
    struct Entry {
        std::uint32_t key = 0;
        std::uint16_t mask = 0;
    };

    static constexpr std::size_t kBufferBytes = 4096;
    static constexpr std::uint16_t kMostSectors = 32;
    static constexpr std::size_t kMostEntries = 2730;

    // 38,3: the linked module's counters, at least 2 x modules + 6 bytes starting with 0xAA55.
    // Only the reply's shape is checked; its counts are not used and what follows is drained.
    static int readModuleCounters(protocol::Link& link, int modules);
    // 38,2: the alarm buffer of a network of modules, as 16-bit words.
    static int readAlarmBuffer(protocol::Link& link, std::vector<std::uint16_t>& words);
    // 12,nn: the entries of alarm sector nn, up to the first entry without a slot.
    static int readAlarmSector(protocol::Link& link, int sector, std::vector<Entry>& entries);

private:
    static int readExactly(protocol::Link& link, void* data, std::size_t size);
};

}  // namespace iozelvark
