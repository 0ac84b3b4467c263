#pragma once

#include "manager/shell/common/FormTimer.h"

#include <QTimer>

#include <functional>

namespace platform {
class TimerHost;
}

namespace shell {
struct ShellTiming;
}

namespace devicewindow {

// The window's five timers, all stopped at load: its clock, the banner time-out, the alarm
// popup, the wait for the other alarming windows (single shot) and the key lock. The wait
// outlasts a minute and each later alarm starts it again, so it counts on the host's clock.
class WindowTimers {
public:
    WindowTimers(const shell::ShellTiming& timing, platform::TimerHost& host, std::function<void()> onTimeOutEvents);

    QTimer TimerSeconds;
    QTimer TimerInfoLabel;
    QTimer TimerInfoAlarm;
    shell::FormTimer TimerTimeOutEvents;
    QTimer TimerTimeOutKeyPress;
};

}  // namespace devicewindow
