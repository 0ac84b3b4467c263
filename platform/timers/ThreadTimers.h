#pragma once

#include "platform/timers/TimerHost.h"

#include <chrono>
#include <cstdint>
#include <functional>

namespace platform {

// Timers without a window, named by the number that arming returns (never 0, never reused in
// the process), run by the process's timer host on the GUI thread. One-shot, like window
// timers. Call on the GUI thread only.
class ThreadTimers {
public:
    // 0 when no application runs.
    static std::uint32_t set(std::chrono::milliseconds delay, TimerPrecision precision, std::function<void()> procedure);
    static bool kill(std::uint32_t id);
    static bool pending(std::uint32_t id);
};

}  // namespace platform
