#pragma once

#include <chrono>

namespace zvbench {

// The process's processor time (user and system, every thread) per second of real time since
// the meter started, as a percentage of one core.
class CpuMeter {
public:
    CpuMeter();

    double percentOfOneCore() const;
    double realSeconds() const;

private:
    static double processSeconds();

    std::chrono::steady_clock::time_point realStart_;
    double cpuStart_;
};

}  // namespace zvbench
