#pragma once

#include <cstdint>
#include <vector>

namespace standin {

// The alarms an instrument keeps for the host's history: the network's alarm buffer (38,2), a
// ring of records of C + 1 words, and the entries of its alarm sector (12,nn).
struct AlarmHistoryMemory {
    struct Entry {
        std::uint32_t key = 0;
        std::uint16_t mask = 0;
    };

    std::vector<std::uint16_t> bufferWords;
    std::vector<Entry> entries;
};

}  // namespace standin
