/*
 * Implements an event as a flag under a mutex, with a condition variable for blocked threads.
 * Waits that succeed pass through consumeLocked(), which takes the flag back in auto mode while
 * the lock is still held, so one set() cannot admit two waiters.
 */
#include "platform/sync/Event.h"

#include "platform/sync/PumpUntil.h"

namespace platform {

Event::Event(Reset mode, bool initiallySet) : mode_(mode), set_(initiallySet) {}

void Event::set()
{
    {
        // Notified under the lock: a waiter may destroy the event as soon as it gets through.
        const std::lock_guard lock(mutex_);
        set_ = true;
        if (mode_ == Reset::Auto)
            changed_.notify_one();
        else
            changed_.notify_all();
    }
    // Uses no member, as a released waiter may already have destroyed the event.
    notifyWaiters();
}

void Event::reset()
{
    const std::lock_guard lock(mutex_);
    set_ = false;
}

void Event::wait()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return set_; });
    consumeLocked();
}

bool Event::waitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, timeout, [this] { return set_; }))
        return false;
    consumeLocked();
    return true;
}

bool Event::tryWait()
{
    const std::lock_guard lock(mutex_);
    if (!set_)
        return false;
    consumeLocked();
    return true;
}

void Event::consumeLocked()
{
    if (mode_ == Reset::Auto)
        set_ = false;
}

}  // namespace platform
