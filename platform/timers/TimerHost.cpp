/*
 * Turns single long delays into chains of Qt timers. Starting a timer stores its deadline in
 * pending_ and arms a first piece; byPiece_ leads from Qt's timer id back to the entry when
 * timerEvent() arrives, which either arms the next piece or runs the procedure. Named timers are a
 * layer above: byName_ maps a name to the current id, and its entry must go whenever the timer
 * stops or runs.
 */
#include "platform/timers/TimerHost.h"

#include "platform/time/SystemClock.h"

#include <QCoreApplication>
#include <QTimerEvent>

#include <algorithm>

namespace platform {

namespace {

// A plain pointer, so that nothing is left to destroy at exit; the host clears it when the
// application deletes it.
TimerHost* processHost = nullptr;

Qt::TimerType qtType(TimerPrecision precision)
{
    return precision == TimerPrecision::Precise ? Qt::PreciseTimer : Qt::CoarseTimer;
}

}  // namespace

TimerHost::TimerHost(const Clock& clock, std::chrono::milliseconds piece, QObject* parent)
    : QObject(parent), clock_(clock), piece_(std::max(piece, std::chrono::milliseconds(1)))
{
}

TimerHost::~TimerHost()
{
    // A host built directly, with its own clock, leaves the process host's pointer alone.
    if (processHost == this)
        processHost = nullptr;
}

TimerHost* TimerHost::instance()
{
    QCoreApplication* const application = QCoreApplication::instance();
    if (!processHost && application)
        processHost = new TimerHost(SystemClock::instance(), kDefaultPiece, application);
    return processHost;
}

TimerHost::Id TimerHost::start(std::chrono::milliseconds delay, TimerPrecision precision, Procedure procedure)
{
    const Id id = ++lastId_;
    const Deadline deadline = deadlineAfter(delay);
    // Stored with piece 0 as a placeholder, because Qt's id is known only once startPiece() has
    // armed the timer.
    pending_.emplace(id, Pending{deadline, precision, std::move(procedure), 0});
    pending_.at(id).piece = startPiece(id, deadline, precision);
    return id;
}

// A delay beyond what the clock can count from now (about 292 years in all) ends at the
// clock's last instant rather than wrapping into the past.
TimerHost::Deadline TimerHost::deadlineAfter(std::chrono::milliseconds delay) const
{
    const Deadline now = clock_.steadyNow();
    const auto headroom = std::chrono::floor<std::chrono::milliseconds>(Deadline::max() - now);
    if (delay >= headroom)
        return Deadline::max();
    return now + std::max(delay, std::chrono::milliseconds(0));
}

int TimerHost::startPiece(Id id, Deadline deadline, TimerPrecision precision)
{
    // Rounded up, so that 0.4 ms left waits 1 ms instead of repeating zero-length pieces until the
    // deadline. With 24-hour pieces, a 60-hour delay runs as 24, 24 and 12 hours.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock_.steadyNow());
    const auto piece = std::clamp(left, std::chrono::milliseconds(0), piece_);
    const int qtId = startTimer(piece, qtType(precision));
    byPiece_[qtId] = id;
    return qtId;
}

bool TimerHost::stop(Id id)
{
    const auto found = pending_.find(id);
    if (found == pending_.end())
        return false;
    killTimer(found->second.piece);
    byPiece_.erase(found->second.piece);
    pending_.erase(found);
    return true;
}

bool TimerHost::active(Id id) const
{
    return pending_.contains(id);
}

void TimerHost::startNamed(Name name, std::chrono::milliseconds delay, TimerPrecision precision, Procedure procedure)
{
    stopNamed(name);
    byName_[name] = start(delay, precision, [this, name, procedure = std::move(procedure)] {
        // The name is released before the procedure runs, so the procedure may arm the same name
        // again without its new entry being erased afterwards.
        byName_.erase(name);
        if (procedure)
            procedure();
    });
}

bool TimerHost::stopNamed(Name name)
{
    const auto found = byName_.find(name);
    if (found == byName_.end())
        return false;
    // Copied out first, since erasing the entry invalidates the iterator.
    const Id id = found->second;
    byName_.erase(found);
    return stop(id);
}

bool TimerHost::activeNamed(Name name) const
{
    return byName_.contains(name);
}

void TimerHost::timerEvent(QTimerEvent* event)
{
    const int qtId = event->timerId();
    // Qt timers repeat until killed, and each piece must fire once only.
    killTimer(qtId);
    const auto owner = byPiece_.find(qtId);
    if (owner == byPiece_.end())
        return;
    const Id id = owner->second;
    byPiece_.erase(owner);
    Pending& timer = pending_.at(id);
    // Reached early when a piece ends before the whole delay does, or when Qt fires a coarse timer
    // ahead of time; the rest is then armed as a new piece.
    if (clock_.steadyNow() < timer.deadline)
        timer.piece = startPiece(id, timer.deadline, timer.precision);
    else
        run(id);
}

void TimerHost::run(Id id)
{
    // Removed first: the procedure may start new timers or stop others.
    const Procedure procedure = std::move(pending_.at(id).procedure);
    pending_.erase(id);
    if (procedure)
        procedure();
}

}  // namespace platform
