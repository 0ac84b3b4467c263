#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace bridge {

// Where the clock setting arms its precise one-shot timer: arm returns its id (0 = none).
class ClockTimerPort {
public:
    virtual ~ClockTimerPort() = default;
    virtual std::uint32_t arm(std::chrono::milliseconds delay, std::function<void()> procedure) = 0;
    virtual void kill(std::uint32_t id) = 0;
};

}  // namespace bridge
