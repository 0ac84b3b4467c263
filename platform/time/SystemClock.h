#pragma once

#include "platform/time/Clock.h"

namespace platform {

// The machine's clocks.
class SystemClock final : public Clock {
public:
    // One shared instance: the clock has no state.
    static const SystemClock& instance();

    std::chrono::steady_clock::time_point steadyNow() const override;
    std::chrono::system_clock::time_point systemNow() const override;
};

}  // namespace platform
