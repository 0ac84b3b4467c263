#pragma once

#include <atomic>
#include <cstdint>

namespace standin {

// The processor time that the driver's calls spend in the simulation: the instruments run in
// the caller's thread during its reads and writes, so a host that measures its own cost tells
// them apart only by this. One object times one call, from its construction to its end.
class DriverCallTime {
public:
    DriverCallTime();
    ~DriverCallTime();
    DriverCallTime(const DriverCallTime&) = delete;
    DriverCallTime& operator=(const DriverCallTime&) = delete;

    // Every call's time since the library was loaded, on every thread.
    static double totalSeconds();

private:
    static std::int64_t threadNanoseconds();

    static std::atomic<std::int64_t> total_;
    const std::int64_t start_;
};

}  // namespace standin
