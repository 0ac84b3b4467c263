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
}

double StreamCadence::framesEarly(std::int64_t endFrame, double nowMs) const
{
    const double made = std::max(nowMs - startMs_, 0.0) * framesPerMs_ * (1.0 + kDrift);
    return static_cast<double>(endFrame - counter_ - 1) - made;
}

}  // namespace iozelvark
