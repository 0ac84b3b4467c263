#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace iozelvark {

namespace protocol {
class Link;
}

// The wire side of a sector-range transfer from the instrument's memory: the request and the
// blocks it answers with, each behind an "SC" head that gives its sector count.
class RangeExchange {
public:
    RangeExchange(protocol::Link& link, std::recursive_mutex& downloadLock);

    // 41,1, then 7,1, 8,0 and the range packet under the download lock so that an abort's
    // commands never fall between them, then the command that starts the transfer.
    int request(std::uint32_t first, std::uint32_t last, int command, int argument);
    // The next block into block, empty at the range's end. 0, a D2XX status, 31 for a short
    // head or payload, 35 for a head without its marker or too large a block.
    int readBlock(std::vector<std::uint8_t>& block);

private:
    protocol::Link& link_;
    std::recursive_mutex& downloadLock_;
};

}  // namespace iozelvark
