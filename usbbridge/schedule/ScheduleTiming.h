#pragma once

#include <chrono>

namespace bridge {

// The fixed delays between the scheduler's steps. The steps that state 6 posts at once follow
// one another without a pause: the timers run on the program's GUI thread, so a pause would
// only hold it, for every entry that starts in that moment.
struct ScheduleTiming {
    std::chrono::milliseconds openToClock{2000};   // window opened, clock next
    std::chrono::milliseconds nextStep{3000};      // after a recording, an import, a close; readyToNextTimer
    std::chrono::milliseconds openWindow{5000};    // before the window opens; window opened, start next; start to instrument recording
    std::chrono::milliseconds heldToClock{7000};   // window already open, clock next
    std::chrono::milliseconds heldToStart{10000};  // window already open, start next; start to file recording
};

}  // namespace bridge
