#include "iozelvark/control/Handshake.h"

#include "iozelvark/control/EventPoster.h"

#include <utility>

namespace iozelvark {

Handshake::Handshake(EventPoster& poster) : poster_(poster) {}

bool Handshake::offerTrace(std::int32_t channel, std::int32_t point)
{
    return offerPage(channel, point, false);
}

bool Handshake::offerReplayTrace(std::int32_t channel, std::int32_t point)
{
    return offerPage(channel, point, true);
}

bool Handshake::offerPage(std::int32_t channel, std::int32_t point, bool waitForDelivery)
{
    const std::lock_guard turn(traceTurn_);
    {
        const std::lock_guard lock(mutex_);
        traceDelivered_ = !waitForDelivery;
    }
    return offer(traceAcknowledged, EngineEvent::traceReady(channel, point));
}

void Handshake::traceDelivered()
{
    const std::lock_guard lock(mutex_);
    traceDelivered_ = true;
}

bool Handshake::offerAlarm(const AlarmReadyValues& alarm)
{
    return offer(alarmAcknowledged, EngineEvent::alarmReady(alarm));
}

bool Handshake::pageOutstanding()
{
    const std::lock_guard lock(mutex_);
    return !traceAcknowledged.load();
}

void Handshake::acknowledgeTrace()
{
    {
        const std::lock_guard lock(mutex_);
        if (!traceDelivered_)
            return;
        traceAcknowledged.store(true);
    }
    changed_.notify_all();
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
