#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace bridge {

// Where the test bench runs its periodic timer: start returns its id (0 = none), stop tells
// whether a running timer was stopped.
class TestTimerPort {
public:
    virtual ~TestTimerPort() = default;
    virtual std::uint32_t start(std::chrono::milliseconds period, std::function<void()> tick) = 0;
    virtual bool stop(std::uint32_t id) = 0;
};

}  // namespace bridge
