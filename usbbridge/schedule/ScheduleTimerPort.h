#pragma once

#include <chrono>
#include <cstdint>

namespace bridge {

// Where the scheduler arms and kills the timers of its entries, named by their timerId. When
// one is due, the owner calls Scheduler::scheduleTimerProc with that id.
class ScheduleTimerPort {
public:
    virtual ~ScheduleTimerPort() = default;
    virtual void arm(std::uint32_t timerId, std::chrono::milliseconds delay) = 0;
    virtual void kill(std::uint32_t timerId) = 0;
    virtual void killAll() = 0;
};

}  // namespace bridge
