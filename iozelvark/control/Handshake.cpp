/*
 * Makes a worker wait until the GUI thread has answered its offer, with one acknowledged flag for
 * traces and one for alarms. A single offer lowers its flag, posts the event and sleeps. offerPage
 * posts a delivery call instead, which draws events from nextPageEvent until one awaits its
 * answer; acknowledgeTrace then lets that call go on or posts a new one. The flags change under
 * mutex_, so that a sleeper cannot miss its wake-up. Where both locks are needed, traceTurn_ is
 * taken first.
 */
#include "iozelvark/control/Handshake.h"

#include "iozelvark/control/EventPoster.h"

#include <utility>

namespace iozelvark {

Handshake::Handshake(EventPoster& poster) : poster_(poster) {}

bool Handshake::offerTrace(std::int32_t channel, std::int32_t point)
{
    return offerSingleTrace(channel, point, false);
}

bool Handshake::offerReplayTrace(std::int32_t channel, std::int32_t point)
{
    return offerSingleTrace(channel, point, true);
}

bool Handshake::offerSingleTrace(std::int32_t channel, std::int32_t point, bool waitForDelivery)
{
    // Held through the whole wait, so that another page offer cannot change traceDelivered_ or the
    // acknowledgement while this one sleeps.
    const std::lock_guard turn(traceTurn_);
    {
        const std::lock_guard lock(mutex_);
        // Must be set before the post, since the GUI thread may fire the event at once. A replay
        // starts undelivered, and its acknowledgements are ignored until traceDelivered() is
        // called.
        traceDelivered_ = !waitForDelivery;
    }
    return offer(traceAcknowledged, EngineEvent::traceReady(channel, point));
}

// The post happens under the lock, so once setClosing(true) has returned nothing more is offered.
bool Handshake::offerPage(std::span<const ChannelSlot> channels, std::function<bool()> wanted)
{
    const std::lock_guard turn(traceTurn_);
    std::unique_lock lock(mutex_);
    if (closing_.load())
        return false;
    traceDelivered_ = true;
    // Starts raised because nextPageEvent fires a channel only when nothing awaits an answer.
    traceAcknowledged.store(true);
    page_.assign(channels.begin(), channels.end());
    pageFired_ = 0;
    pageWanted_ = std::move(wanted);
    pageWithdrawn_ = false;
    pageDeliveryQueued_ = true;
    // The new number makes a delivery call left over from an earlier page end without firing
    // anything.
    postPageDelivery(++pageNumber_);
    sleepUntil(lock, [this] { return pageAnswered() || pageWithdrawn_; });
    const bool answered = pageAnswered() && !closing_.load();
    // With the page emptied, a late acknowledgement finds no channels left and posts no further
    // delivery.
    page_.clear();
    pageFired_ = 0;
    pageWanted_ = nullptr;
    return answered;
}

void Handshake::postPageDelivery(std::uint64_t page)
{
    poster_.postSequence([this, page] { return nextPageEvent(page); });
}

std::optional<EngineEvent> Handshake::nextPageEvent(std::uint64_t page)
{
    bool withdrawn = false;
    std::optional<EngineEvent> event;
    {
        const std::lock_guard lock(mutex_);
        if (page != pageNumber_)
            return std::nullopt;
        // Clearing pageDeliveryQueued_ as the call ends tells the next acknowledgement that it has
        // to post a new one.
        if (!pageChannelsLeft() || !traceAcknowledged.load() || closing_.load() || linkDropped_.load()) {
            pageDeliveryQueued_ = false;
            return std::nullopt;
        }
        // pageWanted_ runs with mutex_ held, which is not recursive, so it must not call a member
        // that locks it.
        if (pageWanted_()) {
            const ChannelSlot slot = page_[pageFired_++];
            traceAcknowledged.store(false);
            event = EngineEvent::traceReady(slot.channel, slot.point);
        } else {
            // A withdrawn page makes offerPage return false, because not all of its channels were
            // fired.
            pageWithdrawn_ = true;
            pageDeliveryQueued_ = false;
            withdrawn = sleepers_ > 0;
        }
    }
    wakeSleepers(withdrawn);
    return event;
}

bool Handshake::pageAnswered() const
{
    // Of three channels, the third raises pageFired_ to 3 while its flag is down; the page is
    // answered once that flag rises. An empty page counts as answered at once, 0 of 0.
    return pageFired_ == page_.size() && traceAcknowledged.load();
}

bool Handshake::pageChannelsLeft() const
{
    return pageFired_ < page_.size() && !pageWithdrawn_;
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
    // Between two channels the flag is up although the page is not over, hence the second test.
    return !traceAcknowledged.load() || pageChannelsLeft();
}

// An acknowledgement in the middle of a page fires its next channel, from the call already
// queued or running when there is one, and wakes nobody.
void Handshake::acknowledgeTrace()
{
    bool resume = false;
    bool wake = false;
    std::uint64_t page = 0;
    {
        const std::lock_guard lock(mutex_);
        if (!traceDelivered_)
            return;
        traceAcknowledged.store(true);
        if (pageChannelsLeft()) {
            // The exchange claims the delivery and shows whether one was already under way, so a
            // page never has two calls at once.
            resume = !std::exchange(pageDeliveryQueued_, true);
            page = pageNumber_;
        } else {
            wake = sleepers_ > 0;
        }
    }
    wakeSleepers(wake);
    if (resume)
        postPageDelivery(page);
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
    // Lowered before the post and under the lock that an acknowledgement needs, so a quick answer
    // cannot be overwritten.
    acknowledged.store(false);
    poster_.post(std::move(event));
    // While linkDropped_ is set, this wait ends at once and the offer fails, though its event has
    // been posted.
    sleepUntil(lock, [&] { return acknowledged.load(); });
    return acknowledged.load() && !closing_.load();
}

// Closing and a dropped link end every sleep.
void Handshake::sleepUntil(std::unique_lock<std::mutex>& lock, const std::function<bool()>& answered)
{
    // The count changes under mutex_, which the wait releases only to sleep, so whoever reads 0
    // there has nobody to wake.
    ++sleepers_;
    changed_.wait(lock, [&] { return answered() || closing_.load() || linkDropped_.load(); });
    --sleepers_;
}

void Handshake::acknowledge(std::atomic<bool>& acknowledged)
{
    setAndWake(acknowledged, true);
}

void Handshake::setAndWake(std::atomic<bool>& flag, bool value)
{
    bool wake = false;
    {
        // Without the lock the flag could change between a sleeper's test and its sleep, and the
        // notification would be lost.
        const std::lock_guard lock(mutex_);
        flag.store(value);
        wake = sleepers_ > 0;
    }
    wakeSleepers(wake);
}

void Handshake::wakeSleepers(bool wake)
{
    if (wake)
        changed_.notify_all();
}

}  // namespace iozelvark
