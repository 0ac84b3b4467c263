/*
 * Keeps a map from a lasting id to the period, tick and pending one-shot of each timer; start and
 * stop edit it, and each expiry looks its id up there again.
 */
#include "usbbridge/testbench/TestTimers.h"

#include "platform/timers/ThreadTimers.h"

namespace bridge {

TestTimers::~TestTimers()
{
    // Pending callbacks hold this, so they must not outlive the object.
    for (const auto& [id, timer] : timers_)
        platform::ThreadTimers::kill(timer.armed);
}

std::uint32_t TestTimers::start(std::chrono::milliseconds period, std::function<void()> tick)
{
    // Ids count from 1, leaving 0 for failure; a failed arm uses up no id.
    const std::uint32_t id = lastId_ + 1;
    const std::uint32_t armed = arm(id, period);
    if (armed == 0)
        return 0;
    lastId_ = id;
    timers_.emplace(id, Periodic{period, std::move(tick), armed});
    return id;
}

bool TestTimers::stop(std::uint32_t id)
{
    const auto found = timers_.find(id);
    if (found == timers_.end())
        return false;
    platform::ThreadTimers::kill(found->second.armed);
    timers_.erase(found);
    return true;
}

std::uint32_t TestTimers::arm(std::uint32_t id, std::chrono::milliseconds period)
{
    return platform::ThreadTimers::set(period, platform::TimerPrecision::Precise, [this, id] { fire(id); });
}

void TestTimers::fire(std::uint32_t id)
{
    const auto found = timers_.find(id);
    if (found == timers_.end())
        return;
    // Storing the new handle before the tick runs lets a stop from inside the tick kill the shot
    // just armed.
    found->second.armed = arm(id, found->second.period);
    // A copy: the tick may stop this very timer.
    const std::function<void()> tick = found->second.tick;
    tick();
}

}  // namespace bridge
