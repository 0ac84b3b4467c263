/*
 * Models simulated time as a straight line through an anchor, a real moment paired with a
 * simulated one, with the scale as its slope. now reads the line forwards and realTimeOf
 * backwards, while setScale and restart move the anchor. One mutex guards anchor and scale
 * together.
 */
#include "standin/bus/SimClock.h"

namespace standin {

namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

}  // namespace

SimClock::SimClock(double scale) : scale_(scale), realOrigin_(std::chrono::steady_clock::now()) {}

double SimClock::now() const
{
    const std::lock_guard lock(mutex_);
    return nowLocked(std::chrono::steady_clock::now());
}

double SimClock::scale() const
{
    const std::lock_guard lock(mutex_);
    return scale_;
}

bool SimClock::setScale(double scale)
{
    if (!validScale(scale))
        return false;
    const std::lock_guard lock(mutex_);
    const RealTime real = std::chrono::steady_clock::now();
    // Must use the old scale, before it is replaced: 10 real seconds at scale 2 give 20000 ms, and
    // a new scale of 5 carries on from there.
    simulatedAtOrigin_ = nowLocked(real);
    realOrigin_ = real;
    scale_ = scale;
    return true;
}

void SimClock::restart(double scale)
{
    const std::lock_guard lock(mutex_);
    realOrigin_ = std::chrono::steady_clock::now();
    simulatedAtOrigin_ = 0.0;
    scale_ = validScale(scale) ? scale : 1.0;
}

SimClock::RealTime SimClock::realTimeOf(double simulatedMs) const
{
    const std::lock_guard lock(mutex_);
    const Milliseconds fromOrigin((simulatedMs - simulatedAtOrigin_) / scale_);
    // Rounded up so that a wait until this moment never ends just short of it.
    return realOrigin_ + std::chrono::ceil<std::chrono::steady_clock::duration>(fromOrigin);
}

bool SimClock::validScale(double scale)
{
    // NaN fails both comparisons and is refused.
    return scale >= kMinScale && scale <= kMaxScale;
}

// The caller holds mutex_, which is not recursive.
double SimClock::nowLocked(RealTime real) const
{
    return simulatedAtOrigin_ + Milliseconds(real - realOrigin_).count() * scale_;
}

}  // namespace standin
