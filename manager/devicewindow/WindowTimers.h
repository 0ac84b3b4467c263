#pragma once

#include <QTimer>

namespace shell {
struct ShellTiming;
}

namespace devicewindow {

// The window's five timers, all stopped at load: its clock, the banner time-out, the alarm
// popup, the wait for the other alarming windows (single shot) and the key lock.
class WindowTimers {
public:
    explicit WindowTimers(const shell::ShellTiming& timing);

    QTimer TimerSeconds;
    QTimer TimerInfoLabel;
    QTimer TimerInfoAlarm;
    QTimer TimerTimeOutEvents;
    QTimer TimerTimeOutKeyPress;
};

}  // namespace devicewindow
