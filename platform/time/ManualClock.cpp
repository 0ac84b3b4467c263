/*
 * Keeps both times behind one mutex and wakes the waiters after each move, so that they can test
 * their conditions against the new time.
 */
#include "platform/time/ManualClock.h"

#include "platform/sync/PumpUntil.h"

namespace platform {

ManualClock::ManualClock(std::chrono::system_clock::time_point systemStart,
    std::chrono::steady_clock::time_point steadyStart)
    : steady_(steadyStart), system_(systemStart)
{
}

std::chrono::steady_clock::time_point ManualClock::steadyNow() const
{
    const std::lock_guard lock(mutex_);
    return steady_;
}

std::chrono::system_clock::time_point ManualClock::systemNow() const
{
    const std::lock_guard lock(mutex_);
    return system_;
}

void ManualClock::advance(std::chrono::steady_clock::duration step)
{
    {
        const std::lock_guard lock(mutex_);
        steady_ += step;
        // The system clock may tick more coarsely than the steady one; the cast then drops the
        // remainder.
        system_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(step);
    }
    // Called with the lock released, so a woken waiter can read this clock at once.
    notifyWaiters();
}

void ManualClock::setSystemNow(std::chrono::system_clock::time_point now)
{
    {
        const std::lock_guard lock(mutex_);
        system_ = now;
    }
    notifyWaiters();
}

}  // namespace platform
