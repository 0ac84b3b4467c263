#pragma once

#include <QTimer>

#include <chrono>
#include <functional>

namespace platform {

// Waits for a condition on the GUI thread as a state instead of a pump: a timer tests it every
// kPumpPollInterval, and done runs once, from that timer, with true when the condition held and
// false when the limit ran out first. Nothing else runs early, so a close or a destroy can start
// a watch and return. Nor does done run inside another's wait (NestedWaits): what follows a close
// or a step of the end waits until that wait has returned. Stopping or destroying the watch drops
// its done.
class ConditionWatch {
public:
    ConditionWatch();
    ConditionWatch(const ConditionWatch&) = delete;
    ConditionWatch& operator=(const ConditionWatch&) = delete;

    void start(std::function<bool()> condition, std::chrono::milliseconds limit, std::function<void(bool held)> done);
    void stop();
    bool active() const { return poll_.isActive(); }

private:
    void check();

    QTimer poll_;
    std::chrono::steady_clock::time_point deadline_;
    std::function<bool()> condition_;
    std::function<void(bool)> done_;
};

}  // namespace platform
