#pragma once

#include "usbbridge/clock/ClockTimerPort.h"

namespace bridge {

// The clock setting's timer as a precise thread timer of the platform.
class ClockTimers final : public ClockTimerPort {
public:
    std::uint32_t arm(std::chrono::milliseconds delay, std::function<void()> procedure) override;
    void kill(std::uint32_t id) override;
};

}  // namespace bridge
