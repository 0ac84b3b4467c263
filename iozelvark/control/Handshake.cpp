#include "iozelvark/control/Handshake.h"

#include "iozelvark/control/EventPoster.h"

#include <utility>

namespace iozelvark {

Handshake::Handshake(EventPoster& poster) : poster_(poster) {}

bool Handshake::offerTrace(std::int32_t channel, std::int32_t point)
{
    const std::lock_guard turn(traceTurn_);
    return offer(traceAcknowledged, EngineEvent::traceReady(channel, point));
}

bool Handshake::offerAlarm(const AlarmReadyValues& alarm)
{
    return offer(alarmAcknowledged, EngineEvent::alarmReady(alarm));
}

void Handshake::acknowledgeTrace()
{
    acknowledge(traceAcknowledged);
}

void Handshake::acknowledgeAlarm()
{
    acknowledge(alarmAcknowledged);
}

void Handshake::setClosing(bool closing)
{
    setAndWake(closing_, closing);
}

bool Handshake::closing() const
{
    return closing_.load();
}

void Handshake::setLinkDropped(bool dropped)
{
    setAndWake(linkDropped_, dropped);
}

bool Handshake::linkDropped() const
{
    return linkDropped_.load();
}

// The post happens under the lock, so once setClosing(true) has returned nothing more is offered.
bool Handshake::offer(std::atomic<bool>& acknowledged, EngineEvent event)
{
    std::unique_lock lock(mutex_);
    if (closing_.load())
        return false;
    acknowledged.store(false);
    poster_.post(std::move(event));
    changed_.wait(lock, [&] { return acknowledged.load() || closing_.load() || linkDropped_.load(); });
    return acknowledged.load() && !closing_.load();
}

void Handshake::acknowledge(std::atomic<bool>& acknowledged)
{
    setAndWake(acknowledged, true);
}

void Handshake::setAndWake(std::atomic<bool>& flag, bool value)
{
    {
        const std::lock_guard lock(mutex_);
        flag.store(value);
    }
    changed_.notify_all();
}

}  // namespace iozelvark
