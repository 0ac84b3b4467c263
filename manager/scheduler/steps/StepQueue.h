#pragma once

#include <QObject>

#include <cstdint>
#include <deque>
#include <functional>

namespace shell {
class WindowOpener;
}

namespace scheduler {

class ModuleSchedule;

// Holds back the steps that arrive while a device window binds, in the order they came, until
// no window binds: a second binding started beside the first would race it for the instruments,
// and a step of an entry whose window is still binding would find none. A held step finds its
// entry again by its timer id, since the table may shift meanwhile.
class StepQueue {
public:
    using Handle = std::function<void(std::int64_t step, int slot)>;

    StepQueue(shell::WindowOpener& opener, const ModuleSchedule& module, Handle handle);
    StepQueue(const StepQueue&) = delete;
    StepQueue& operator=(const StepQueue&) = delete;

    // Handles the step of the entry in that slot now, or holds it behind those held.
    void post(std::int64_t step, int slot);
    std::size_t held() const { return held_.size(); }

private:
    struct Held {
        std::int64_t step;
        std::int32_t timerId;
    };

    void askToDrain();
    // A step handled here may bind a window: what arrives meanwhile joins the queue, and this
    // loop goes on with it once the binding has ended.
    void drain();

    shell::WindowOpener& opener_;
    const ModuleSchedule& module_;
    const Handle handle_;
    std::deque<Held> held_;
    bool drainAsked_ = false;
    bool draining_ = false;
    // Receives the drain from the event loop; gone with the queue.
    QObject receiver_;
};

}  // namespace scheduler
