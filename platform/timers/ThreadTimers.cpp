/*
 * Numbers timers from one process-wide counter and keeps them in the shared TimerHost, under a
 * name whose first half is fixed and whose second is the number.
 */
#include "platform/timers/ThreadTimers.h"

#include <cstdint>

namespace platform {

namespace {

// Above every window handle, so that thread timers never meet window timers.
constexpr std::uint64_t kThreadTimerSpace = std::uint64_t{1} << 32;

std::uint32_t lastId = 0;

TimerHost::Name nameOf(std::uint32_t id)
{
    return {kThreadTimerSpace, id};
}

}  // namespace

std::uint32_t ThreadTimers::set(std::chrono::milliseconds delay, TimerPrecision precision, std::function<void()> procedure)
{
    TimerHost* const host = TimerHost::instance();
    // The counter stops at UINT32_MAX instead of wrapping, which would return 0 and then numbers
    // already given out.
    if (!host || lastId == UINT32_MAX)
        return 0;
    const std::uint32_t id = ++lastId;
    host->startNamed(nameOf(id), delay, precision, std::move(procedure));
    return id;
}

bool ThreadTimers::kill(std::uint32_t id)
{
    TimerHost* const host = TimerHost::instance();
    return host && host->stopNamed(nameOf(id));
}

bool ThreadTimers::pending(std::uint32_t id)
{
    const TimerHost* const host = TimerHost::instance();
    return host && host->activeNamed(nameOf(id));
}

}  // namespace platform
