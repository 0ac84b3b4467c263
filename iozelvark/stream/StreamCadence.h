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
    // How many frames sooner than the stream's own pace allows the frames up to endFrame came:
    // 0 for frames on time or late. The pace follows the soonest the stream has come by itself,
    // so a clock of the instrument a little fast moves it; frames that came whole blocks too soon
    // hold bytes the instrument never sent, and move it not. Where the instrument ended the
    // block in progress early (held or stopped), its last frames may come up to endedEarly
    // frames sooner, counted from the latest such end when that lies ahead, and say nothing of
    // its pace.
    double framesTooSoon(std::int64_t endFrame, double nowMs, double tolerance, double endedEarly);

private:
    static constexpr double kDrift = 1e-3;

    bool running_ = false;
    std::int64_t counter_ = 0;
    double framesPerMs_ = 0;
    double startMs_ = 0;
    // The least the stream has been seen behind its instrument, in frames.
    double floor_ = 0;
    // Frames since the start that ended early at the latest boundary.
    double endedEarlyAt_ = 0;
};

}  // namespace iozelvark
