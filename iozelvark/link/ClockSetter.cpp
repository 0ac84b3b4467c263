/*
 * Picks the whole second to stage for a clock setting and runs a single-shot timer that calls the
 * commit when that second begins. The pending setting is kept beside the timer, and its generation
 * decides whether a rearm still applies.
 */
#include "iozelvark/link/ClockSetter.h"

#include "platform/time/Clock.h"

#include <algorithm>

namespace iozelvark {

namespace {

constexpr int kSecondsAhead = 2;

}  // namespace

ClockSetter::ClockSetter(const platform::Clock& clock, Commit commit) : clock_(clock), commit_(std::move(commit))
{
    timer_.setSingleShot(true);
    // A coarse timer may fire early by a twentieth of its interval: the clock would run ahead.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { commit_(pending_); });
}

QDateTime ClockSetter::secondToStage(const QDateTime& now)
{
    QDateTime second = now;
    // Dropping the milliseconds first makes 12:00:05.700 give 12:00:07, 1.3 s ahead. The lead is
    // thus more than one second and at most two, and addSecs carries over midnight.
    second.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return second.addSecs(kSecondsAhead);
}

ClockSetting ClockSetter::arm()
{
    timer_.stop();
    const QDateTime now = clock_.localNow();
    const ClockSetting setting{secondToStage(now), pending_.generation + 1, 0};
    start(setting);
    return setting;
}

void ClockSetter::rearm(const ClockSetting& setting)
{
    if (setting.generation == pending_.generation)
        start(setting);
}

void ClockSetter::start(const ClockSetting& setting)
{
    pending_ = setting;
    // The clock is read again, so time spent since the second was chosen shortens the wait. A
    // second already begun gives 0, and the timer fires at once.
    timer_.start(static_cast<int>(std::max<qint64>(0, clock_.localNow().msecsTo(setting.second))));
}

}  // namespace iozelvark
