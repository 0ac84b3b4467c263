/*
 * Decides at commit time whether a staged clock second is still the current one. If it is, the
 * setting is committed; if not, a fresh second is staged and handed back through rearm, and once
 * the allowed number of new seconds is used up the setting is ended. The count travels inside the
 * ClockSetting, so nothing is kept here between runs.
 */
#include "iozelvark/link/ClockCommit.h"

#include "iozelvark/control/EventPoster.h"
#include "iozelvark/link/InstrumentSettings.h"
#include "platform/time/Clock.h"

#include <chrono>
#include <cstdlib>

namespace iozelvark {

namespace {

using Rule = shared::ClockCommitRule;

constexpr qint64 kMsPerSecond = 1000;
const QString kTimeFormat = QStringLiteral("hh:mm:ss");

QString secondsOff(qint64 sinceStagedMs)
{
    // The sign is dropped because the log adds late or early: 1400 ms gives "1.4" and -300 ms
    // gives "0.3".
    return QString::number(static_cast<double>(std::abs(sinceStagedMs)) / kMsPerSecond, 'f', 1);
}

}  // namespace

ClockCommit::ClockCommit(Parts parts) : parts_(std::move(parts)) {}

void ClockCommit::run(const ClockSetting& setting)
{
    const QDateTime now = parts_.clock.localNow();
    // Positive when the commit comes after the start of the staged second, negative when it comes
    // before.
    const qint64 sinceStaged = setting.second.msecsTo(now);
    const Rule::Moment moment = Rule::judge(std::chrono::milliseconds(sinceStaged));
    if (moment == Rule::Moment::InItsSecond) {
        parts_.settings.commitClock();
        return;
    }
    parts_.poster.postLog(QStringLiteral("Clock: the commit for %1 came %2 s %3")
                              .arg(setting.second.toString(kTimeFormat), secondsOff(sinceStaged),
                                   moment == Rule::Moment::Late ? QStringLiteral("late") : QStringLiteral("early")),
                          0);
    if (setting.newSeconds >= kMostNewSeconds)
        giveUp(now);
    else
        stageAgain(setting, now);
}

void ClockCommit::stageAgain(const ClockSetting& setting, const QDateTime& now)
{
    // The generation is kept, so ClockSetter::rearm can tell whether a later arm() has replaced
    // this setting.
    const ClockSetting next{ClockSetter::secondToStage(now), setting.generation, setting.newSeconds + 1};
    parts_.settings.stageClock(next.second);
    parts_.poster.postLog(QStringLiteral("Clock: %1 sent instead, to commit when it begins").arg(next.second.toString(kTimeFormat)), 0);
    // Rearmed only after the staging call, so that the commit is not timed ahead of the second it
    // belongs to.
    parts_.rearm(next);
}

// The setting ends as a commit would end it, so that the clock tool and a waiting schedule go on.
void ClockCommit::giveUp(const QDateTime& now)
{
    // The first second counts as 0 new ones, so the number of missed commits is one more than the
    // limit.
    parts_.poster.postLog(QStringLiteral("Clock not set: %1 commits in a row missed their second, the last at %2")
                              .arg(kMostNewSeconds + 1)
                              .arg(now.toString(kTimeFormat)),
                          0);
    parts_.settings.endClockSetting();
}

}  // namespace iozelvark
