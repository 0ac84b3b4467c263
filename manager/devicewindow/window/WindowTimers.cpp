/*
 * Gives the window's timers their intervals from the shared timing and starts none of them;
 * TimerInfoLabel keeps Qt's default interval until it is set elsewhere.
 */
#include "manager/devicewindow/window/WindowTimers.h"

#include "manager/shell/common/ShellTiming.h"

namespace devicewindow {

WindowTimers::WindowTimers(const shell::ShellTiming& timing, platform::TimerHost& host,
    std::function<void()> onTimeOutEvents)
    : TimerTimeOutEvents(host, timing.alarmMailWait, std::move(onTimeOutEvents))
{
    TimerSeconds.setInterval(timing.windowClockTick);
    TimerInfoAlarm.setInterval(timing.alarmPopupTick);
    TimerTimeOutEvents.setSingleShot(true);
    TimerTimeOutKeyPress.setInterval(timing.keyPressLock);
}

}  // namespace devicewindow
