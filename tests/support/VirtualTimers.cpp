#include "tests/support/VirtualTimers.h"

#include "platform/time/ManualClock.h"

#include <algorithm>

namespace zvtest {

void VirtualTimers::arm(std::uint32_t timerId, std::chrono::milliseconds delay)
{
    // Delays beyond what the clock counts wait for ever, as they do on the platform's timers.
    const auto headroom = std::chrono::floor<std::chrono::milliseconds>(TimePoint::max() - clock_.steadyNow());
    deadlines_[timerId] = delay >= headroom ? TimePoint::max() : clock_.steadyNow() + delay;
    delays_[timerId] = delay;
}

std::optional<std::int64_t> VirtualTimers::armedMs(std::uint32_t timerId) const
{
    if (!deadlines_.contains(timerId))
        return std::nullopt;
    return delays_.at(timerId).count();
}

std::optional<std::chrono::steady_clock::duration> VirtualTimers::untilNext() const
{
    if (deadlines_.empty())
        return std::nullopt;
    const auto next = std::min_element(
        deadlines_.begin(), deadlines_.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return next->second - clock_.steadyNow();
}

void VirtualTimers::advance(std::chrono::steady_clock::duration span)
{
    const auto end = clock_.steadyNow() + span;
    while (true) {
        auto due = deadlines_.end();
        for (auto it = deadlines_.begin(); it != deadlines_.end(); ++it) {
            if (it->second <= end && (due == deadlines_.end() || it->second < due->second))
                due = it;
        }
        if (due == deadlines_.end())
            break;
        const std::uint32_t id = due->first;
        // One that fell due while the clock moved without it runs late, as a held-up timer does.
        clock_.advance(std::max(due->second - clock_.steadyNow(), std::chrono::steady_clock::duration::zero()));
        deadlines_.erase(due);
        procedure_(id);
    }
    clock_.advance(std::max(end - clock_.steadyNow(), std::chrono::steady_clock::duration::zero()));
}

}  // namespace zvtest
