#pragma once

#include "platform/timers/TimerHost.h"

#include <chrono>
#include <cstdint>
#include <functional>

namespace platform {

// Timers that belong to a window handle and are named by a number of the caller's choosing,
// run by the process's timer host on the GUI thread. One-shot: the procedure runs once; it may
// arm the same key again. Arming a key that is pending replaces its timer. A timer whose window
// has left the handle registry by the time it is due does not run (window 0 stands for no
// window and always runs). Call on the GUI thread only.
class WindowTimers {
public:
    static bool set(std::uint32_t window, std::uint32_t id, std::chrono::milliseconds delay, TimerPrecision precision,
                    std::function<void()> procedure);
    static bool kill(std::uint32_t window, std::uint32_t id);
    static bool pending(std::uint32_t window, std::uint32_t id);
};

}  // namespace platform
