/*
 * Gives four of the five timers their intervals and starts none; TimerInfoLabel keeps Qt's default
 * of 0 until one is set.
 */
#include "manager/devicewindow/WindowTimers.h"

#include "manager/shell/ShellTiming.h"

namespace devicewindow {

WindowTimers::WindowTimers(const shell::ShellTiming& timing)
{
    TimerSeconds.setInterval(timing.windowClockTick);
    TimerInfoAlarm.setInterval(timing.alarmPopupTick);
    TimerTimeOutEvents.setInterval(timing.alarmMailWait);
    TimerTimeOutEvents.setSingleShot(true);
    TimerTimeOutKeyPress.setInterval(timing.keyPressLock);
}

}  // namespace devicewindow
