#pragma once

#include <chrono>

namespace shell {

// Every interval of the shell, with the program's values as defaults.
struct ShellTiming {
    // Save stays disabled this long after a save, so that two save files never share a name
    // (their names carry the time to the second).
    std::chrono::milliseconds logSaveLock{2000};
};

}  // namespace shell
