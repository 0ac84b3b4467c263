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

    double percentOfOneCore() const;

private:
    using Seconds = double (*)();

    static Seconds resolve(const char* driverPath);
    double driverSeconds() const;

    Seconds seconds_;
    std::chrono::steady_clock::time_point realStart_;
    double driverStart_;
};

}  // namespace zvbench
