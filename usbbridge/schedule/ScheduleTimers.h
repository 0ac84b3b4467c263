#pragma once

#include "usbbridge/schedule/ScheduleTimerPort.h"

#include <cstdint>
#include <functional>
#include <map>

namespace bridge {

class Notifier;

// The scheduler's timers as window timers of the notification window, each named by the
// entry's timerId. Remembers the window each one was armed on, so that a change of window
// does not orphan a timer.
class ScheduleTimers final : public ScheduleTimerPort {
public:
    using Procedure = std::function<void(std::uint32_t timerId)>;

    explicit ScheduleTimers(const Notifier& notifier);
    ~ScheduleTimers() override;
    ScheduleTimers(const ScheduleTimers&) = delete;
    ScheduleTimers& operator=(const ScheduleTimers&) = delete;

    void setProcedure(Procedure procedure);

    void arm(std::uint32_t timerId, std::chrono::milliseconds delay) override;
    void kill(std::uint32_t timerId) override;
    void killAll() override;

private:
    const Notifier& notifier_;
    Procedure procedure_;
    std::map<std::uint32_t, std::uint32_t> windowOf_;
};

}  // namespace bridge
