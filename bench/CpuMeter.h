#pragma once

#include <chrono>

namespace zvbench {

// The process's processor time (user and system, every thread) per second of real time since
// the meter started, as a percentage of one core; and the same for the thread that made the
// meter, read on that thread.
class CpuMeter {
public:
    CpuMeter();

    double percentOfOneCore() const;
    double threadPercentOfOneCore() const;
    double realSeconds() const;

private:
    static double processSeconds();
    static double threadSeconds();

    std::chrono::steady_clock::time_point realStart_;
    double cpuStart_;
    double threadStart_;
};

}  // namespace zvbench
