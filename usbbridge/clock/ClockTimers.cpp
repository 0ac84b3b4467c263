/*
 * Passes the clock setting's timer requests on to the platform's thread timers, asking for precise
 * timing on each one.
 */
#include "usbbridge/clock/ClockTimers.h"

#include "platform/timers/ThreadTimers.h"

namespace bridge {

std::uint32_t ClockTimers::arm(std::chrono::milliseconds delay, std::function<void()> procedure)
{
    return platform::ThreadTimers::set(delay, platform::TimerPrecision::Precise, std::move(procedure));
}

void ClockTimers::kill(std::uint32_t id)
{
    platform::ThreadTimers::kill(id);
}

}  // namespace bridge
