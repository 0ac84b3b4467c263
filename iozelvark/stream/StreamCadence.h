#pragma once

#include <cstdint>

namespace iozelvark {

// When the blocks of the live stream can be on the wire at the earliest. The instrument makes
// its frames at its rate: frame c was in the making when the stream began (its StreamReply
// carries c), so the block that ends before frame n cannot arrive sooner than (n - c - 1) / rate
// seconds after that. Times are the bus's, in milliseconds; a drift of the instrument's clock
// against it of a thousandth is allowed for.
class StreamCadence {
public:
    void start(std::int64_t counter, std::int32_t rate, double atMs);
    void stop() { running_ = false; }
    bool running() const { return running_; }
    // How many frames the block that ends before endFrame came too soon; 0 or less when it can
    // have been made by nowMs.
    double framesEarly(std::int64_t endFrame, double nowMs) const;
    // How many of `blocks` blocks of `blockFrames` frames from frame `first` on the instrument
    // cannot have sent by nowMs: bytes it never sent, in whole blocks, which the count of bytes
    // cannot see. Its pace is the soonest the stream has come by itself, within `tolerance`
    // frames, so that a clock of the instrument a little fast moves it and blocks that came
    // whole blocks too soon do not. Where the instrument ended its block in progress early (held
    // or stopped) one more block may have come, and says nothing of its pace.
    std::int64_t blocksTooMany(std::int64_t first, std::int64_t blocks, std::int64_t blockFrames, double nowMs, double tolerance,
                               bool blockEndedEarly);

private:
    static constexpr double kDrift = 1e-3;

    bool running_ = false;
    std::int64_t counter_ = 0;
    double framesPerMs_ = 0;
    double startMs_ = 0;
    // The least the stream has been seen behind its instrument, in frames.
    double floor_ = 0;
    // The end of the frames that ended early at the latest boundary, counted from the start.
    double endedEarlyAt_ = 0;
};

}  // namespace iozelvark
