#pragma once

#include <chrono>

namespace testbench {

// Lets the time pass on the GUI thread, handling only posted events meanwhile.
void benchPause(std::chrono::milliseconds time);

}  // namespace testbench
