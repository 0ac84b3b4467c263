#pragma once

#include <atomic>
#include <cstdint>

namespace standin {

// The processor time that the driver's calls spend in the simulation: the instruments run in
// the caller's thread during its reads and writes, so a host that measures its own cost tells
// them apart only by this. One object times one call, from its construction to its end.
// Part of a call is a wait for the link (a read blocks until its bytes have arrived): the
// sleep and the wake-up that a real driver costs its caller too. Those are counted apart.
class DriverCallTime {
public:
    DriverCallTime();
    ~DriverCallTime();
    DriverCallTime(const DriverCallTime&) = delete;
    DriverCallTime& operator=(const DriverCallTime&) = delete;

    // Every call's time since the library was loaded, on every thread.
    static double totalSeconds();
    // The part of totalSeconds() spent in waits for the link.
    static double waitSeconds();
    // Adds the processor time of a wait inside a call.
    static void addWait(std::int64_t nanoseconds);
    static std::int64_t threadNanoseconds();

private:
    static std::atomic<std::int64_t> total_;
    static std::atomic<std::int64_t> waits_;
    const std::int64_t start_;
};

}  // namespace standin
