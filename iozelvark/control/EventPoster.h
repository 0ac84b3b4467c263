#pragma once

#include "iozelvark/control/EngineEvent.h"
#include "iozelvark/protocol/ErrorReporter.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace iozelvark {

class LogRing;

// Hands events from any thread to the control on the GUI thread: each post becomes a queued
// call that carries the event by value and fires it there, in posting order per thread. A call
// that arrives after the control is gone is dropped.
//
// While one thread holds (a synchronous member's job on the link thread), its posts other than
// page and alarm offers are kept back, so that the member can post them after it has resumed
// and the host sees them after the member returns.
class EventPoster final : public protocol::ErrorReporter {
public:
    using Fire = std::function<void(const EngineEvent&)>;

    EventPoster(QObject& receiver, Fire fire, LogRing& logRing);
    EventPoster(const EventPoster&) = delete;
    EventPoster& operator=(const EventPoster&) = delete;

    void post(EngineEvent event);
    // Posts one call that fires the events next() gives, in order, until it gives none; past
    // any hold.
    void postSequence(std::function<std::optional<EngineEvent>()> next);
    // Puts the line into the log ring and posts its slot with the low byte of debugMode; the
    // line is lost when all sixteen slots wait.
    void postLog(const QString& text, int debugMode);
    // A Save that did not start: the reason in the log, and message 14, which offers Save again.
    void postSaveFailed(const QString& reason);
    void infoError(int error, int type) override;

    // Starts keeping back the calling thread's posts.
    void beginHold();
    // Stops keeping them back and returns them in posting order.
    std::vector<EngineEvent> endHold();
    // Posts the events in order, past any hold.
    void postAll(std::vector<EngineEvent> events);

private:
    bool keptBack(EngineEvent& event);
    void dispatch(EngineEvent event);

    QObject& receiver_;
    const QPointer<QObject> guard_;
    const Fire fire_;
    LogRing& logRing_;

    std::mutex holdMutex_;
    std::optional<std::thread::id> holdingThread_;
    std::vector<EngineEvent> held_;
};

}  // namespace iozelvark
