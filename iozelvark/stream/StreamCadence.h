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

private:
    static constexpr double kDrift = 1e-3;

    bool running_ = false;
    std::int64_t counter_ = 0;
    double framesPerMs_ = 0;
    double startMs_ = 0;
};

}  // namespace iozelvark
