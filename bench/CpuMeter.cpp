/*
 * Measures load as the difference between two clock readings: the constructor stores real, process
 * and thread time, and a percentage divides the processor time used since then by the real time
 * elapsed. Reading does not move the start, so each call covers the meter's whole life.
 */
#include "CpuMeter.h"

#include <sys/resource.h>

#include <ctime>

namespace zvbench {

namespace {

double seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

}  // namespace

CpuMeter::CpuMeter()
    : realStart_(std::chrono::steady_clock::now()), cpuStart_(processSeconds()), threadStart_(threadSeconds())
{
}

double CpuMeter::processSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double CpuMeter::threadSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

double CpuMeter::realSeconds() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart_).count();
}

double CpuMeter::percentOfOneCore() const
{
    // Two processor seconds in ten real ones give 20, and several busy threads can push the figure
    // past 100. An interval of zero gives 0 instead of a division by zero.
    const double real = realSeconds();
    return real > 0.0 ? 100.0 * (processSeconds() - cpuStart_) / real : 0.0;
}

double CpuMeter::threadPercentOfOneCore() const
{
    const double real = realSeconds();
    return real > 0.0 ? 100.0 * (threadSeconds() - threadStart_) / real : 0.0;
}

}  // namespace zvbench
