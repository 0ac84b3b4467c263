/*
 * Adds the thread processor time between an object's construction and destruction to a
 * process-wide total, with waits summed apart.
 */
#include "standin/exports/DriverCallTime.h"

#include <ctime>

namespace standin {

std::atomic<std::int64_t> DriverCallTime::total_{0};
std::atomic<std::int64_t> DriverCallTime::waits_{0};

DriverCallTime::DriverCallTime() : start_(threadNanoseconds()) {}

DriverCallTime::~DriverCallTime()
{
    // Both readings come from the running thread's own clock, so the object must end on the thread
    // that made it.
    total_.fetch_add(threadNanoseconds() - start_, std::memory_order_relaxed);
}

double DriverCallTime::totalSeconds()
{
    return static_cast<double>(total_.load(std::memory_order_relaxed)) / 1e9;
}

double DriverCallTime::waitSeconds()
{
    return static_cast<double>(waits_.load(std::memory_order_relaxed)) / 1e9;
}

void DriverCallTime::addWait(std::int64_t nanoseconds)
{
    waits_.fetch_add(nanoseconds, std::memory_order_relaxed);
}

std::int64_t DriverCallTime::threadNanoseconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    // 2 s and 5 ns give 2,000,000,005.
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace standin
