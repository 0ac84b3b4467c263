#pragma once

#include "manager/shell/common/FormTimer.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace alarms {

// The multiple-alarm window: how many device windows alarmed in it and the seconds it has left,
// counted down in the first status panel. When it closes, every window may count again.
class MultipleAlarmWindow {
public:
    struct Hooks {
        std::function<void(const QString&)> showStatus;
        // Lets every device window count its next alarm.
        std::function<void()> clearAll;
    };

    MultipleAlarmWindow(platform::TimerHost& timers, Hooks hooks);

    void load(std::chrono::milliseconds tick, std::int32_t seconds);

    // An alert may go ahead when the operator asked for it, when every alarming window has
    // alarmed, or when the rule is off.
    bool allows(bool operatorAsked, std::int32_t alarmingWindows, bool ruleEnabled) const
    {
        return operatorAsked || count_ == alarmingWindows || !ruleEnabled;
    }

    int count() const { return count_; }
    void setCount(int count) { count_ = count; }
    std::int32_t secondsLeft() const { return secondsLeft_; }
    void setSecondsLeft(std::int32_t seconds) { secondsLeft_ = seconds; }
    shell::FormTimer& timer() { return timer_; }

private:
    void tick();

    Hooks hooks_;
    shell::FormTimer timer_;
    int count_ = 0;
    std::int32_t secondsLeft_ = 0;
};

}  // namespace alarms
