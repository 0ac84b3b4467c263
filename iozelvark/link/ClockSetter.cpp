#include "iozelvark/link/ClockSetter.h"

#include "platform/time/Clock.h"

namespace iozelvark {

namespace {

constexpr int kSecondsAhead = 2;

}  // namespace

ClockSetter::ClockSetter(const platform::Clock& clock, std::function<void()> commit) : clock_(clock)
{
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, std::move(commit));
}

QDateTime ClockSetter::arm()
{
    timer_.stop();
    const QDateTime now = clock_.localNow();
    QDateTime target = now;
    target.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    target = target.addSecs(kSecondsAhead);
    timer_.start(static_cast<int>(now.msecsTo(target)));
    return target;
}

}  // namespace iozelvark
