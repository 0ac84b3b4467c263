#pragma once

#include <cstdint>

namespace devicewindow {

// The acquisition setting lists of the toolbar; filled in with the lists.
class AcquisitionLists {
public:
    void fillFrequencyList(std::int16_t) {}
};

}  // namespace devicewindow
