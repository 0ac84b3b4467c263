#pragma once

#include "iozelvark/control/EngineEvent.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace iozelvark {

class EventPoster;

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
    bool offerPage(std::int32_t channel, std::int32_t point, bool waitForDelivery);
    void acknowledge(std::atomic<bool>& acknowledged);
    void setAndWake(std::atomic<bool>& flag, bool value);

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
    std::mutex mutex_;
    std::condition_variable changed_;
};

}  // namespace iozelvark
