#pragma once

#include <chrono>
#include <mutex>

namespace standin {

// The simulation's clock: simulated milliseconds that advance `scale` times faster than real
// time. Changing the scale keeps the simulated time continuous.
class SimClock {
public:
    using RealTime = std::chrono::steady_clock::time_point;

    static constexpr double kMinScale = 1e-3;
    static constexpr double kMaxScale = 1e9;

    explicit SimClock(double scale = 1.0);

    double now() const;
    double scale() const;
    bool setScale(double scale);
    void restart(double scale);

    // The real moment at which the simulated time reaches `simulatedMs` at the current scale.
    RealTime realTimeOf(double simulatedMs) const;

    static bool validScale(double scale);

private:
    double nowLocked(RealTime real) const;

    mutable std::mutex mutex_;
    double scale_;
    RealTime realOrigin_;
    double simulatedAtOrigin_ = 0.0;
};

}  // namespace standin
