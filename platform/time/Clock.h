#pragma once

#include <QDateTime>

#include <chrono>

namespace platform {

// The time source of everything that measures intervals or stamps dates, so that tests can
// supply their own. Steady time is for intervals and time-outs, system time for dates.
class Clock {
public:
    virtual ~Clock() = default;

    virtual std::chrono::steady_clock::time_point steadyNow() const = 0;
    virtual std::chrono::system_clock::time_point systemNow() const = 0;

    // systemNow() as a local date and time, to the millisecond.
    QDateTime localNow() const;
};

}  // namespace platform
