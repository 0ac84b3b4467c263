#pragma once

#include "platform/time/Clock.h"

#include <mutex>

namespace platform {

// A clock for tests that stands still until told to move. Both times move together on
// advance(); the date can also be set on its own, as when a user changes the machine's clock.
// Safe to read and move from any thread; moving it wakes pumpUntil() waiters.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::chrono::system_clock::time_point systemStart = {},
        std::chrono::steady_clock::time_point steadyStart = {});

    std::chrono::steady_clock::time_point steadyNow() const override;
    std::chrono::system_clock::time_point systemNow() const override;

    void advance(std::chrono::steady_clock::duration step);
    void setSystemNow(std::chrono::system_clock::time_point now);

private:
    mutable std::mutex mutex_;
    std::chrono::steady_clock::time_point steady_;
    std::chrono::system_clock::time_point system_;
};

}  // namespace platform
