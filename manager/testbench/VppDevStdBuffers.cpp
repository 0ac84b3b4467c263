/*
 * Zeroes result entries in place, keeping their addresses valid; a count outside 0 .. 25 is
 * clamped, so 30 clears whole tables.
 */
#include "manager/testbench/VppDevStdBuffers.h"

#include <algorithm>

namespace testbench {

void VppDevStdBuffers::clear(int points)
{
    const auto count = std::clamp(points, 0, kEntries);
    for (Slot& s : slots_) {
        for (Table* table : {&s.vpp, &s.deviation, &s.third})
            std::fill_n(table->begin(), count, 0.0f);
    }
}

}  // namespace testbench
