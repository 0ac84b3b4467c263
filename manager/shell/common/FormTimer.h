#pragma once

#include "platform/timers/TimerHost.h"

#include <chrono>
#include <functional>

namespace shell {

// A window's timer: while enabled it runs its handler every interval (once, when single-shot),
// on the host's thread, until the handler or anybody else stops it. The host's clock decides
// when an interval has passed, so tests drive the timer with a clock of their own.
class FormTimer {
public:
    FormTimer(platform::TimerHost& host, std::chrono::milliseconds interval, std::function<void()> onTimer);
    ~FormTimer();
    FormTimer(const FormTimer&) = delete;
    FormTimer& operator=(const FormTimer&) = delete;

    // A changed interval counts from now when the timer runs.
    void setInterval(std::chrono::milliseconds interval);
    std::chrono::milliseconds interval() const { return interval_; }
    void setSingleShot(bool singleShot) { singleShot_ = singleShot; }
    bool isSingleShot() const { return singleShot_; }
    // Starts counting the interval afresh, also when already enabled.
    void start();
    void stop();
    bool isActive() const { return id_ != 0; }

private:
    void arm();
    void fire();

    platform::TimerHost& host_;
    std::chrono::milliseconds interval_;
    std::function<void()> onTimer_;
    bool singleShot_ = false;
    platform::TimerHost::Id id_ = 0;
};

}  // namespace shell
