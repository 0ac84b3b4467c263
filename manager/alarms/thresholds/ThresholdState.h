#pragma once

#include <cstdint>

namespace thresholds {

// What the dialog remembers between events. Each guard, while set, lets the handlers of its
// kind of control run; the dialog clears one while it sets those controls itself.
struct ThresholdState {
    // The device window worked on, an index into the shell's windows; -1 for none.
    std::int16_t currentWindow = -1;
    // The row whose value box had the focus last; 0 while "Sel. channels" edits, -1 for none.
    int lastRow = -1;
    bool highlight = true;
    bool focus = false;
    bool textGuard = true;
    bool sliderGuard = true;
    bool checkGuard = true;
    bool modeGuard = true;
};

}  // namespace thresholds
