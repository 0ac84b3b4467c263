#include "iozelvark/stream/StreamCadence.h"

#include <algorithm>
#include <cmath>

namespace iozelvark {

namespace {

constexpr double kMsPerSecond = 1000.0;

}  // namespace

void StreamCadence::start(std::int64_t counter, std::int32_t rate, double atMs)
{
    running_ = rate > 0;
    counter_ = counter;
    framesPerMs_ = rate / kMsPerSecond;
    startMs_ = atMs;
    floor_ = 0;
    endedEarlyAt_ = 0;
}

double StreamCadence::framesEarly(std::int64_t endFrame, double nowMs) const
{
    const double made = std::max(nowMs - startMs_, 0.0) * framesPerMs_ * (1.0 + kDrift);
    return static_cast<double>(endFrame - counter_ - 1) - made;
}

std::int64_t StreamCadence::blocksTooMany(std::int64_t first, std::int64_t blocks, std::int64_t blockFrames, double nowMs,
                                          double tolerance, bool blockEndedEarly)
{
    if (!running_ || blocks <= 0 || blockFrames <= 0)
        return 0;
    const double made = std::max(nowMs - startMs_, 0.0) * framesPerMs_;
    const double reached = blockEndedEarly ? std::max(made, endedEarlyAt_) + static_cast<double>(blockFrames) : made;
    const double sentEnd = static_cast<double>(counter_ + 1) + reached - floor_ + tolerance;
    const auto sent = static_cast<std::int64_t>(std::floor((sentEnd - static_cast<double>(first)) / static_cast<double>(blockFrames)));
    if (blocks > sent)
        return blocks - std::max<std::int64_t>(sent, 0);
    const auto end = static_cast<double>(first + blocks * blockFrames - counter_ - 1);
    if (blockEndedEarly)
        endedEarlyAt_ = std::max(endedEarlyAt_, end);
    else
        floor_ = std::min(floor_, made - end);
    return 0;
}

}  // namespace iozelvark
