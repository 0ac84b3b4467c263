#pragma once

#include "usbbridge/schedule/ScheduleTimerPort.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace platform {
class ManualClock;
}

namespace zvtest {

// The bridge scheduler's timers in virtual time: each armed one has a deadline on the manual
// clock; advancing the clock runs the due ones in deadline order, each at its own moment.
class VirtualTimers final : public bridge::ScheduleTimerPort {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit VirtualTimers(platform::ManualClock& clock) : clock_(clock) {}

    // Runs a due timer; the owner hands it to the scheduler and handles what that posts.
    void setProcedure(std::function<void(std::uint32_t)> procedure) { procedure_ = std::move(procedure); }

    void arm(std::uint32_t timerId, std::chrono::milliseconds delay) override;
    void kill(std::uint32_t timerId) override { deadlines_.erase(timerId); }
    void killAll() override { deadlines_.clear(); }

    // The delay the timer was last armed with while it is armed.
    std::optional<std::int64_t> armedMs(std::uint32_t timerId) const;
    // The time until the next deadline; nullopt when none is armed.
    std::optional<std::chrono::steady_clock::duration> untilNext() const;

    void advance(std::chrono::steady_clock::duration span);
    std::size_t armedCount() const { return deadlines_.size(); }

private:
    platform::ManualClock& clock_;
    std::function<void(std::uint32_t)> procedure_;
    std::map<std::uint32_t, TimePoint> deadlines_;
    std::map<std::uint32_t, std::chrono::milliseconds> delays_;
};

}  // namespace zvtest
