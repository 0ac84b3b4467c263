/*
 * Polls a condition for each entry through named timers until it holds or the looks run out.
 * watch() gives the wait a fresh generation and calls look(), which either finishes or arms a
 * timer whose expiry queues the next look. The generation in pending_ decides whether a queued
 * look still counts.
 */
#include "manager/scheduler/steps/EndWatch.h"

#include "manager/scheduler/steps/StepQueue.h"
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

EndWatch::EndWatch(platform::TimerHost& timers, StepQueue& queue, std::chrono::milliseconds limit, std::uint64_t kind)
    : timers_(timers), queue_(queue), looks_(static_cast<int>(limit / kLookEvery)), kind_(kind)
{
}

EndWatch::~EndWatch()
{
    for (const auto& [timerId, generation] : pending_)
        timers_.stopNamed(watchTimer(kind_, timerId));
}

void EndWatch::watch(std::int32_t timerId, std::function<bool()> came, std::function<void(bool)> then)
{
    watch(timerId, std::move(came), std::move(then), looks_ * kLookEvery);
}

void EndWatch::watch(std::int32_t timerId, std::function<bool()> came, std::function<void(bool)> then,
    std::chrono::milliseconds limit)
{
    const std::uint64_t generation = ++lastGeneration_;
    pending_[timerId] = generation;
    // The division drops a remainder: 60,000 ms gives 300 further looks after the one made here,
    // while under 200 ms came is asked once and then runs before watch() returns.
    look(timerId, generation, static_cast<int>(limit / kLookEvery), std::move(came), std::move(then));
}

void EndWatch::look(std::int32_t timerId, std::uint64_t generation, int looksLeft, std::function<bool()> came,
    std::function<void(bool)> then)
{
    const bool done = came();
    if (done || looksLeft <= 0) {
        // Cleared before then runs, since then may watch the same entry again, and clearing
        // afterwards would drop that new watch.
        pending_.erase(timerId);
        timers_.stopNamed(watchTimer(kind_, timerId));
        then(done);
        return;
    }
    timers_.startNamed(watchTimer(kind_, timerId), kLookEvery, platform::TimerPrecision::Coarse,
        [this, timerId, generation, looksLeft, came = std::move(came), then = std::move(then)] {
            queue_.carryOut([this, timerId, generation, looksLeft, came, then] {
                if (const auto pending = pending_.find(timerId); pending != pending_.end() && pending->second == generation)
                    look(timerId, generation, looksLeft - 1, came, then);
            });
        });
}

}  // namespace scheduler
