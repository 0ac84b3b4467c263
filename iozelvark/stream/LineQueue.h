#pragma once

#include "iozelvark/stream/StreamCadence.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace iozelvark {

namespace protocol {
class Link;
}

// The input queue of a control's line as the live stream looks at it: the bytes waiting, the
// bus's time, and the moments when the line has gone quiet. Every wait sleeps.
class LineQueue {
public:
    explicit LineQueue(const protocol::Link& link);

    // What the queue holds once the line has settled, and whether it went quiet.
    struct Settled {
        std::uint32_t bytes = 0;
        bool quiet = false;
        StreamCadence::SeenAt seen;
    };
    // What the queue holds after the instrument was told to stop or hold: whole blocks, or bytes
    // that stopped coming (quiet) or still came at the time-out. sent: the bus times before and
    // after the command was written, between which the instrument ended its block in progress:
    // what it can have sent is judged then, not after the wait.
    struct Boundary {
        std::uint32_t bytes = 0;
        bool whole = false;
        bool quiet = false;
        StreamCadence::SeenAt sent;
    };

    std::uint32_t bytes() const;
    // Bus time in milliseconds, the clock of the stream's pace.
    double busNow() const;
    // Not quiet before the bus time notBeforeMs, unless the bus's clock stands.
    Settled settle(double notBeforeMs);
    Boundary awaitBoundary(std::uint32_t blockBytes, StreamCadence::SeenAt sent) const;
    // Sleeps until the bus's clock reaches atMs, no longer than a pause waits, and not at all
    // where the clock stands.
    void awaitBusTime(double atMs) const;

private:
    struct Moment {
        double busMs = 0;
        std::chrono::steady_clock::time_point at;
    };

    std::chrono::microseconds sleepFor(double toQuietMs, double toLookMs, double realPerBusMs) const;
    std::optional<double> paceSince(double busMs, std::chrono::steady_clock::time_point now) const;

    const protocol::Link& link_;
    // The last quiet look, by the bus's clock and the host's.
    std::optional<Moment> settledAt_;
};

}  // namespace iozelvark
