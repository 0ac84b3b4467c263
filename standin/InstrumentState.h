#pragma once

#include <cstdint>
#include <vector>

namespace standin {

// What the instrument knows about itself; texts at their fixed widths, in reading order.
struct InstrumentState {
    int model = 0;
    std::vector<std::uint8_t> firmware;
    std::vector<std::uint8_t> serial;
    std::vector<std::uint8_t> nameData;
    std::vector<std::uint8_t> pendingParameter;
};

}  // namespace standin
