#pragma once

#include "usbbridge/testbench/TestTimerPort.h"

#include <map>

namespace bridge {

// Periodic timers on the platform's one-shot thread timers: each tick arms the next one
// before it runs, so a timer keeps one id for its whole life. Call on the GUI thread only.
class TestTimers final : public TestTimerPort {
public:
    TestTimers() = default;
    ~TestTimers() override;
    TestTimers(const TestTimers&) = delete;
    TestTimers& operator=(const TestTimers&) = delete;

    std::uint32_t start(std::chrono::milliseconds period, std::function<void()> tick) override;
    bool stop(std::uint32_t id) override;

private:
    struct Periodic {
        std::chrono::milliseconds period;
        std::function<void()> tick;
        std::uint32_t armed;  // the pending one-shot timer
    };

    std::uint32_t arm(std::uint32_t id, std::chrono::milliseconds period);
    void fire(std::uint32_t id);

    std::uint32_t lastId_ = 0;
    std::map<std::uint32_t, Periodic> timers_;
};

}  // namespace bridge
