#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <set>

namespace platform {
class TimerHost;
}

namespace scheduler {

// Waits, entry by entry, for something the program cannot be told of, such as an acquisition
// that has ended: it looks again every little while, up to a limit, then hands over whether it
// came. The looks run on the timer host's thread, between events.
class EndWatch {
public:
    static constexpr std::chrono::milliseconds kLookEvery{200};

    // Watches of different kinds name their timers apart.
    static constexpr std::uint64_t kEndWatches = 0x5741'5443;

    EndWatch(platform::TimerHost& timers, std::chrono::milliseconds limit, std::uint64_t kind = kEndWatches);
    ~EndWatch();
    EndWatch(const EndWatch&) = delete;
    EndWatch& operator=(const EndWatch&) = delete;

    // came is asked at once and then at every look; then runs once with its last answer. A
    // new watch of the same entry replaces the one pending.
    void watch(std::int32_t timerId, std::function<bool()> came, std::function<void(bool)> then);
    // The same, up to a limit of its own.
    void watch(std::int32_t timerId, std::function<bool()> came, std::function<void(bool)> then,
        std::chrono::milliseconds limit);

private:
    void look(std::int32_t timerId, int looksLeft, std::function<bool()> came, std::function<void(bool)> then);

    platform::TimerHost& timers_;
    const int looks_;
    const std::uint64_t kind_;
    std::set<std::int32_t> pending_;
};

}  // namespace scheduler
