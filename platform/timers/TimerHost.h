#pragma once

#include "platform/time/Clock.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>

namespace platform {

enum class TimerPrecision {
    Coarse,   // may be late by a few percent of the delay
    Precise,  // to the millisecond, for work that must land on a given instant
};

// One-shot timers with 64-bit millisecond delays, run on the thread the host lives on (the
// GUI thread for the process host) while it handles events. A delay longer than one piece
// runs as a chain of pieces, each checked against the host's monotonic clock, so the
// procedure runs once, when the whole delay has passed, however long it is. Start and stop
// only on the host's thread.
class TimerHost final : public QObject {
public:
    using Procedure = std::function<void()>;
    using Id = std::uint64_t;

    // Below Qt's limit of 2^31 - 1 ms for one timer.
    static constexpr std::chrono::milliseconds kDefaultPiece = std::chrono::hours(24);

    explicit TimerHost(const Clock& clock, std::chrono::milliseconds piece = kDefaultPiece, QObject* parent = nullptr);
    ~TimerHost() override;

    // The host of the application's thread, made on first use and owned by the application;
    // nullptr while no application exists.
    static TimerHost* instance();

    // Never returns 0. A negative delay counts as 0; one longer than the clock can count runs
    // never in practice.
    Id start(std::chrono::milliseconds delay, TimerPrecision precision, Procedure procedure);
    bool stop(Id id);
    bool active(Id id) const;

    // Timers named by a pair of numbers of the caller's choosing: starting a name that is
    // pending replaces its timer.
    using Name = std::pair<std::uint64_t, std::uint64_t>;
    void startNamed(Name name, std::chrono::milliseconds delay, TimerPrecision precision, Procedure procedure);
    bool stopNamed(Name name);
    bool activeNamed(Name name) const;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    using Deadline = std::chrono::steady_clock::time_point;

    struct Pending {
        Deadline deadline;
        TimerPrecision precision;
        Procedure procedure;
        int piece;  // Qt's id of the running piece
    };

    Deadline deadlineAfter(std::chrono::milliseconds delay) const;
    int startPiece(Id id, Deadline deadline, TimerPrecision precision);
    void run(Id id);

    const Clock& clock_;
    const std::chrono::milliseconds piece_;
    Id lastId_ = 0;
    std::map<Id, Pending> pending_;
    std::unordered_map<int, Id> byPiece_;
    std::map<Name, Id> byName_;
};

}  // namespace platform
