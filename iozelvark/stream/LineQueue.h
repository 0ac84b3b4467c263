#pragma once

#include "iozelvark/protocol/Link.h"
#include "iozelvark/stream/StreamCadence.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace iozelvark {

// The input queue of a control's line as the live stream looks at it: the bytes waiting, the
// bus's time, and the moments when the line has gone quiet. Every wait sleeps. A read that
// waits on past its block for a look may take a byte after it: that byte is read first next.
class LineQueue {
public:
    explicit LineQueue(protocol::Link& link);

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

    // A block read, and where its wait went on to a look's time, what the line held then.
    struct BlockRead {
        bool whole = false;
        std::uint32_t status = 0;
        // Nothing came after the block by the look's time: the line was quiet with no byte queued.
        std::optional<Settled> look;
        // The block was not whole when the read began: it came as the read ended.
        bool waited = false;
    };

    std::uint32_t bytes() const;
    // Fills `out` with a block; with lookAtMs, the wait for it goes on until that bus time.
    BlockRead readBlock(std::span<std::uint8_t> out, std::optional<double> lookAtMs);
    protocol::Transfer read(std::span<std::uint8_t> out);
    // Empties the line, a byte read ahead included.
    int drain();
    // The stream is over: a byte read ahead goes, and the link's reads wait as long as before.
    void release();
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

    std::size_t takeAhead(std::span<std::uint8_t> out);
    std::size_t readUntilLook(std::span<std::uint8_t> out, double lookAtMs, BlockRead& result);
    protocol::Transfer readOnLine(std::span<std::uint8_t> out);
    bool restoreReadTimeout();
    bool setReadTimeout(double milliseconds) const;
    std::chrono::microseconds sleepFor(double toQuietMs, double toLookMs, double realPerBusMs) const;
    std::optional<double> paceSince(double busMs, std::chrono::steady_clock::time_point now) const;

    protocol::Link& link_;
    // The last quiet look, by the bus's clock and the host's.
    std::optional<Moment> settledAt_;
    // Bytes taken off the line after a block, in front of what the line holds.
    std::vector<std::uint8_t> ahead_;
    std::vector<std::uint8_t> lookRead_;
    // The link's read time-out is a look's.
    bool lookTimeout_ = false;
};

}  // namespace iozelvark
