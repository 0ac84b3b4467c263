#pragma once

#include <chrono>

namespace bridge {

// The delays of a run's chain of steps, counted from its first step 20 s ahead of the start.
// The steps that state 6 posts at once follow one another without a pause: the timers run on
// the program's GUI thread, so a pause would only hold it. The steps up to the start of
// the recording and its stop fall at the moments the chain gives them from the planned start,
// whatever the steps before them took; the others follow their step by their delay.
struct ScheduleTiming {
    std::chrono::milliseconds nextStep{3000};       // after a recording, an import, a close; readyToNextTimer
    std::chrono::milliseconds openWindow{5000};     // to the window's opening; start to instrument recording
    std::chrono::milliseconds heldToClock{7000};    // to the clock step
    std::chrono::milliseconds heldToStart{10000};   // to the start step; start to file recording
    std::chrono::milliseconds startToSaving{3000};  // start to recording, at least, in a run behind its plan
};

}  // namespace bridge
