/*
 * Runs the multiple-alarm countdown: each tick shows the seconds left, and the tick that reaches
 * zero zeroes the count, lets every device window count again and clears the status text.
 */
#include "manager/alarms/alert/MultipleAlarmWindow.h"

namespace alarms {

MultipleAlarmWindow::MultipleAlarmWindow(platform::TimerHost& timers, Hooks hooks)
    : hooks_(std::move(hooks)), timer_(timers, std::chrono::milliseconds(1000), [this] { tick(); })
{
}

void MultipleAlarmWindow::load(std::chrono::milliseconds tick, std::int32_t seconds)
{
    // Loading leaves the timer stopped until its owner starts it.
    timer_.stop();
    timer_.setInterval(tick);
    secondsLeft_ = seconds;
}

void MultipleAlarmWindow::tick()
{
    --secondsLeft_;
    hooks_.showStatus(QStringLiteral("Multiple alert within %1 sec.").arg(secondsLeft_));
    if (secondsLeft_ > 0)
        return;
    count_ = 0;
    hooks_.clearAll();
    timer_.stop();
    hooks_.showStatus(QString());
}

}  // namespace alarms
