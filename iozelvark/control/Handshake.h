#pragma once

#include "iozelvark/control/EngineEvent.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace iozelvark {

class EventPoster;

// One channel's slot of a page, as traceReady names it.
struct ChannelSlot {
    std::int32_t channel = 0;
    std::int32_t point = 0;
};

// The hand-over of pages and alarms to the host. A worker offers one page (traceReady) or one
// alarm (alarmReady) and sleeps until the host acknowledges it (endPlotTraces, endPlotAlarm),
// the control closes or the link drops; so at most one page and one alarm are outstanding.
// Offers are made only on worker threads; the GUI thread only acknowledges and never waits here.
class Handshake {
public:
    explicit Handshake(EventPoster& poster);
    Handshake(const Handshake&) = delete;
    Handshake& operator=(const Handshake&) = delete;

    // True when the host acknowledged; false when the wait ended by a dropped link, and always
    // once the control is closing (then nothing more is offered).
    bool offerTrace(std::int32_t channel, std::int32_t point);
    // As offerTrace, but an acknowledgement made before the page has reached the host does not
    // answer it: a host that asks for a replay acknowledges right after the request, which
    // would otherwise release the new replay's first page while its event is still queued and
    // leave every later acknowledgement one page early.
    bool offerReplayTrace(std::int32_t channel, std::int32_t point);
    // Offers a page, one slot per channel, as a single posted call that fires each channel's
    // traceReady in order, the next once the host acknowledged the one before and while wanted()
    // holds, and sleeps until the last is acknowledged. The host sees what one offer per channel
    // shows it, without a post and a wake-up of the offering thread per channel.
    bool offerPage(std::span<const ChannelSlot> channels, std::function<bool()> wanted);
    // The page offered has reached the host (its traceReady is being fired).
    void traceDelivered();
    // A page is offered and not yet acknowledged.
    bool pageOutstanding();
    bool offerAlarm(const AlarmReadyValues& alarm);

    void acknowledgeTrace();
    void acknowledgeAlarm();

    // Closing ends every wait at once and stops further offers; the next opening clears it.
    void setClosing(bool closing);
    bool closing() const;
    void setLinkDropped(bool dropped);
    bool linkDropped() const;

private:
    bool offer(std::atomic<bool>& acknowledged, EngineEvent event);
    bool offerSingleTrace(std::int32_t channel, std::int32_t point, bool waitForDelivery);
    // A call fires the channels of the page it was posted for only, so that the host's other
    // events run between two pages.
    void postPageDelivery(std::uint64_t page);
    // GUI thread: the page's next traceReady, or none while the one fired waits for its
    // acknowledgement or when the page is over.
    std::optional<EngineEvent> nextPageEvent(std::uint64_t page);
    bool pageAnswered() const;
    bool pageChannelsLeft() const;
    void sleepUntil(std::unique_lock<std::mutex>& lock, const std::function<bool()>& answered);
    void acknowledge(std::atomic<bool>& acknowledged);
    void setAndWake(std::atomic<bool>& flag, bool value);
    void wakeSleepers(bool wake);

    EventPoster& poster_;
    // Offers of pages take turns (the live stream and a replay), so that an acknowledgement
    // always answers the one page outstanding.
    std::mutex traceTurn_;
    std::atomic<bool> traceAcknowledged{true};
    // False while a replay page is offered and its event not yet fired; guarded by mutex_.
    bool traceDelivered_ = true;
    std::atomic<bool> alarmAcknowledged{true};
    std::atomic<bool> closing_{false};
    std::atomic<bool> linkDropped_{false};
    // The page offered, guarded by mutex_: its number, its channels fired so far, whether the host still
    // wants it, and whether a call that fires its channels is queued or running.
    std::vector<ChannelSlot> page_;
    std::uint64_t pageNumber_ = 0;
    std::size_t pageFired_ = 0;
    std::function<bool()> pageWanted_;
    bool pageWithdrawn_ = false;
    bool pageDeliveryQueued_ = false;
    // Offering threads asleep on changed_, guarded by mutex_: nobody is woken when none sleeps.
    int sleepers_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
};

}  // namespace iozelvark
