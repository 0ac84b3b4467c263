#include "manager/shell/common/FormTimer.h"

namespace shell {

FormTimer::FormTimer(platform::TimerHost& host, std::chrono::milliseconds interval, std::function<void()> onTimer)
    : host_(host), interval_(interval), onTimer_(std::move(onTimer))
{
}

FormTimer::~FormTimer()
{
    stop();
}

void FormTimer::setInterval(std::chrono::milliseconds interval)
{
    interval_ = interval;
    if (isActive())
        start();
}

void FormTimer::start()
{
    stop();
    arm();
}

void FormTimer::stop()
{
    if (id_ != 0)
        host_.stop(id_);
    id_ = 0;
}

void FormTimer::arm()
{
    id_ = host_.start(interval_, platform::TimerPrecision::Coarse, [this] { fire(); });
}

// Armed again before the handler runs, so that a handler that stops the timer ends it and one
// that starts a single-shot timer again keeps it.
void FormTimer::fire()
{
    if (singleShot_)
        id_ = 0;
    else
        arm();
    if (onTimer_)
        onTimer_();
}

}  // namespace shell
