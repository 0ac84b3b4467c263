#include "iozelvark/stream/StreamCadence.h"

#include <algorithm>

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

double StreamCadence::framesTooSoon(std::int64_t endFrame, double nowMs, double tolerance, double endedEarly)
{
    if (!running_)
        return 0;
    const double made = std::max(nowMs - startMs_, 0.0) * framesPerMs_;
    const auto frames = static_cast<double>(endFrame - counter_ - 1);
    const double behind = (endedEarly > 0 ? std::max(made, endedEarlyAt_) + endedEarly : made) - frames;
    if (behind < floor_ - tolerance)
        return floor_ - behind;
    if (endedEarly > 0)
        endedEarlyAt_ = std::max(endedEarlyAt_, frames);
    else
        floor_ = std::min(floor_, behind);
    return 0;
}

}  // namespace iozelvark
