#include "iozelvark/link/ClockCommit.h"

#include "iozelvark/control/EventPoster.h"
#include "iozelvark/link/InstrumentSettings.h"
#include "platform/time/Clock.h"

namespace iozelvark {

namespace {

constexpr qint64 kMsPerSecond = 1000;
const QString kTimeFormat = QStringLiteral("hh:mm:ss");

// Past the second it was staged for, a commit would set a clock that is already behind.
bool missed(const QDateTime& second, const QDateTime& now)
{
    return second.msecsTo(now) >= kMsPerSecond;
}

QString secondsLate(const QDateTime& second, const QDateTime& now)
{
    return QString::number(static_cast<double>(second.msecsTo(now)) / kMsPerSecond, 'f', 1);
}

}  // namespace

ClockCommit::ClockCommit(Parts parts) : parts_(std::move(parts)) {}

void ClockCommit::run(const ClockSetting& setting)
{
    const QDateTime now = parts_.clock.localNow();
    if (!missed(setting.second, now)) {
        parts_.settings.commitClock();
        return;
    }
    parts_.poster.postLog(QStringLiteral("Clock: the commit for %1 came %2 s late")
                              .arg(setting.second.toString(kTimeFormat), secondsLate(setting.second, now)),
                          0);
    if (setting.newSeconds >= kMostNewSeconds)
        giveUp(now);
    else
        stageAgain(setting, now);
}

void ClockCommit::stageAgain(const ClockSetting& setting, const QDateTime& now)
{
    const ClockSetting next{ClockSetter::secondToStage(now), setting.generation, setting.newSeconds + 1};
    parts_.settings.stageClock(next.second);
    parts_.poster.postLog(QStringLiteral("Clock: %1 sent instead, to commit when it begins").arg(next.second.toString(kTimeFormat)), 0);
    parts_.rearm(next);
}

// The setting ends as a commit would end it, so that the clock tool and a waiting schedule go on.
void ClockCommit::giveUp(const QDateTime& now)
{
    parts_.poster.postLog(QStringLiteral("Clock not set: %1 late commits in a row, the last at %2")
                              .arg(kMostNewSeconds + 1)
                              .arg(now.toString(kTimeFormat)),
                          0);
    parts_.settings.endClockSetting();
}

}  // namespace iozelvark
