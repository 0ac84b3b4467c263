/*
 * Forwards each reading to the standard library's clock of that kind, through one object
 * constructed on the first instance() call.
 */
#include "platform/time/SystemClock.h"

namespace platform {

const SystemClock& SystemClock::instance()
{
    static const SystemClock clock;
    return clock;
}

std::chrono::steady_clock::time_point SystemClock::steadyNow() const
{
    return std::chrono::steady_clock::now();
}

std::chrono::system_clock::time_point SystemClock::systemNow() const
{
    return std::chrono::system_clock::now();
}

}  // namespace platform
