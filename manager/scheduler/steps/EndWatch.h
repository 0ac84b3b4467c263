#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

namespace platform {
class TimerHost;
}

namespace scheduler {

class StepQueue;

// Waits, entry by entry, for something the program cannot be told of, such as an acquisition
// that has ended: it looks again every little while, up to a limit, then hands over whether it
// came. The looks run on the timer host's thread, between events, each as a step of the queue:
// what a look starts (an acquisition started again) never runs inside another step's wait.
class EndWatch {
public:
    static constexpr std::chrono::milliseconds kLookEvery{200};

    // Watches of different kinds name their timers apart.
    static constexpr std::uint64_t kEndWatches = 0x5741'5443;

    EndWatch(platform::TimerHost& timers, StepQueue& queue, std::chrono::milliseconds limit,
        std::uint64_t kind = kEndWatches);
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
    void look(std::int32_t timerId, std::uint64_t generation, int looksLeft, std::function<bool()> came,
        std::function<void(bool)> then);

    platform::TimerHost& timers_;
    StepQueue& queue_;
    const int looks_;
    const std::uint64_t kind_;
    // The watch pending for each entry: a look held in the queue while a new watch replaced its
    // own is dropped.
    std::map<std::int32_t, std::uint64_t> pending_;
    std::uint64_t lastGeneration_ = 0;
};

}  // namespace scheduler
