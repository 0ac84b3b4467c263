#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

// Auto-reset or manual-reset event for worker threads. An auto-reset event lets one waiter
// through per set() and is reset by that waiter; a manual-reset event lets every waiter through
// until reset(). The GUI thread never blocks in wait(): it pumps with
// pumpUntil([&] { return event.tryWait(); }, ...), and set() wakes such pumps at once.
// (A re-entrant critical section is a plain std::recursive_mutex.)
class Event {
public:
    enum class Reset { Auto, Manual };

    explicit Event(Reset mode, bool initiallySet = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void set();
    void reset();
    void wait();
    // True when the event was set within the time; an auto-reset event is then reset again.
    bool waitFor(std::chrono::milliseconds timeout);
    // waitFor without waiting.
    bool tryWait();

private:
    void consumeLocked();

    const Reset mode_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool set_;
};

}  // namespace platform
