/*
 * Turns events into queued Qt calls on the receiver's thread, where the fire callback gets them.
 * post first asks keptBack whether the calling thread holds; a held event then leaves only through
 * endHold, whose result can be handed to postAll. postAll and postSequence go past that check.
 */
#include "iozelvark/control/EventPoster.h"

#include "iozelvark/CodeSets.h"
#include "iozelvark/control/LogRing.h"

#include <utility>

namespace iozelvark {

EventPoster::EventPoster(QObject& receiver, Fire fire, LogRing& logRing)
    : receiver_(receiver), guard_(&receiver), fire_(std::move(fire)), logRing_(logRing)
{
}

void EventPoster::post(EngineEvent event)
{
    if (!keptBack(event))
        dispatch(std::move(event));
}

void EventPoster::postSequence(std::function<std::optional<EngineEvent>()> next)
{
    QMetaObject::invokeMethod(
        &receiver_,
        [guard = guard_, fire = fire_, next = std::move(next)] {
            // The guard is tested before each event, because firing one may destroy the receiver,
            // and next must not be called after that.
            while (guard) {
                const std::optional<EngineEvent> event = next();
                if (!event)
                    return;
                fire(*event);
            }
        },
        Qt::QueuedConnection);
}

void EventPoster::postLog(const QString& text, int debugMode)
{
    // Only the low byte travels: a debugMode of 0x102 arrives as 2.
    if (const std::optional<int> slot = logRing_.store(text))
        post(EngineEvent::logSlot(*slot, static_cast<std::int16_t>(debugMode & 0xFF)));
}

void EventPoster::postSaveFailed(const QString& reason)
{
    postLog(QStringLiteral("Save failed: %1").arg(reason), 0);
    post(EngineEvent::message(numberOf(EngineMessageCode::SavingFailed), 0));
}

void EventPoster::infoError(int error, int type)
{
    post(EngineEvent::infoError(error, type));
}

void EventPoster::beginHold()
{
    const std::lock_guard lock(holdMutex_);
    holdingThread_ = std::this_thread::get_id();
    // There is room for one hold at a time; beginning another discards what is still kept back.
    held_.clear();
}

std::vector<EngineEvent> EventPoster::endHold()
{
    const std::lock_guard lock(holdMutex_);
    holdingThread_.reset();
    return std::exchange(held_, {});
}

void EventPoster::postAll(std::vector<EngineEvent> events)
{
    for (EngineEvent& event : events)
        dispatch(std::move(event));
}

bool EventPoster::keptBack(EngineEvent& event)
{
    // The event is moved from only when the result is true, so post can still dispatch it after
    // false.
    if (!event.holdable())
        return false;
    const std::lock_guard lock(holdMutex_);
    // An empty holdingThread_ differs from every thread id, so without a hold nothing is kept
    // back.
    if (holdingThread_ != std::this_thread::get_id())
        return false;
    held_.push_back(std::move(event));
    return true;
}

void EventPoster::dispatch(EngineEvent event)
{
    QMetaObject::invokeMethod(
        &receiver_,
        [guard = guard_, fire = fire_, event = std::move(event)] {
            if (guard)
                fire(event);
        },
        Qt::QueuedConnection);
}

}  // namespace iozelvark
