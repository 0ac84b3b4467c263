#pragma once

#include <chrono>

namespace zvbench {

// The processor time that the stand-in's simulated instruments spent inside the driver calls of
// this process (they run in the engine's link threads) per second of real time since the meter
// started, as a percentage of one core. Reads 0 when the loaded driver is not the stand-in.
class DriverMeter {
public:
    // driverPath: the library the D2XX loader opened.
    explicit DriverMeter(const char* driverPath);

    // All the time inside the calls.
    double percentOfOneCore() const;
    // The part of it that the calls spent waiting for the link (sleeping and waking up until a
    // block's bytes have come), which a real driver costs its caller too.
    double waitPercentOfOneCore() const;

private:
    using Seconds = double (*)();

    static Seconds resolve(const char* driverPath, const char* name);
    static double secondsOf(Seconds seconds);
    double percentSince(double seconds, double start) const;

    Seconds calls_;
    Seconds waits_;
    std::chrono::steady_clock::time_point realStart_;
    double callsStart_;
    double waitsStart_;
};

}  // namespace zvbench
