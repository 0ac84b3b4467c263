#include "manager/scheduler/steps/EndWatch.h"

#include "platform/timers/TimerHost.h"

#include <utility>

namespace scheduler {

namespace {

// Names the watches among the host's other named timers.
platform::TimerHost::Name watchTimer(std::uint64_t kind, std::int32_t timerId)
{
    return {kind, static_cast<std::uint32_t>(timerId)};
}

}  // namespace

EndWatch::EndWatch(platform::TimerHost& timers, std::chrono::milliseconds limit, std::uint64_t kind)
    : timers_(timers), looks_(static_cast<int>(limit / kLookEvery)), kind_(kind)
{
}

EndWatch::~EndWatch()
{
    for (const std::int32_t timerId : pending_)
        timers_.stopNamed(watchTimer(kind_, timerId));
}

void EndWatch::watch(std::int32_t timerId, std::function<bool()> came, std::function<void(bool)> then)
{
    look(timerId, looks_, std::move(came), std::move(then));
}

void EndWatch::watch(std::int32_t timerId, std::function<bool()> came, std::function<void(bool)> then,
    std::chrono::milliseconds limit)
{
    look(timerId, static_cast<int>(limit / kLookEvery), std::move(came), std::move(then));
}

void EndWatch::look(std::int32_t timerId, int looksLeft, std::function<bool()> came, std::function<void(bool)> then)
{
    const bool done = came();
    if (done || looksLeft <= 0) {
        pending_.erase(timerId);
        timers_.stopNamed(watchTimer(kind_, timerId));
        then(done);
        return;
    }
    pending_.insert(timerId);
    timers_.startNamed(watchTimer(kind_, timerId), kLookEvery, platform::TimerPrecision::Coarse,
        [this, timerId, looksLeft, came = std::move(came), then = std::move(then)]() mutable {
            look(timerId, looksLeft - 1, std::move(came), std::move(then));
        });
}

}  // namespace scheduler
