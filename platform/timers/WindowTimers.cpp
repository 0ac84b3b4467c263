/*
 * Stores each timer in the shared TimerHost under the pair of window and id, so equal ids in
 * different windows stay apart. The window is checked when the timer comes due, not when it is
 * armed.
 */
#include "platform/timers/WindowTimers.h"

#include "platform/messages/HandleRegistry.h"

namespace platform {

namespace {

TimerHost::Name windowTimerName(std::uint32_t window, std::uint32_t id)
{
    return {window, id};
}

}  // namespace

bool WindowTimers::set(std::uint32_t window, std::uint32_t id, std::chrono::milliseconds delay,
                       TimerPrecision precision, std::function<void()> procedure)
{
    TimerHost* const host = TimerHost::instance();
    // Without an application there is no host, so nothing is armed and the procedure is dropped.
    if (!host)
        return false;
    host->startNamed(windowTimerName(window, id), delay, precision, [window, procedure = std::move(procedure)] {
        if (window == 0 || HandleRegistry::isRegistered(window))
            procedure();
    });
    return true;
}

bool WindowTimers::kill(std::uint32_t window, std::uint32_t id)
{
    TimerHost* const host = TimerHost::instance();
    // False also when the timer has already run, since its name is released before the procedure
    // starts.
    return host && host->stopNamed(windowTimerName(window, id));
}

bool WindowTimers::pending(std::uint32_t window, std::uint32_t id)
{
    const TimerHost* const host = TimerHost::instance();
    return host && host->activeNamed(windowTimerName(window, id));
}

}  // namespace platform
