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

// Carries out the steps one at a time, in the order they came. A step whose member waits lets
// events be handled meanwhile (an engine member waiting for its link thread, a window that
// binds): the next step would run inside that wait, the one after inside its wait, and none
// would return before the last, so every entry's chain would go on only once the last had. A
// step that arrives while another runs, or while a device window binds, is held and handled
// once that has ended: a second binding started beside the first would race it for the
// instruments, and a step of an entry whose window is still binding would find none. A held
// step finds its entry again by its timer id, since the table may shift meanwhile.
class StepQueue {
public:
    using Handle = std::function<void(std::int64_t step, int slot)>;

    StepQueue(shell::WindowOpener& opener, const ModuleSchedule& module, Handle handle);
    StepQueue(const StepQueue&) = delete;
    StepQueue& operator=(const StepQueue&) = delete;

    // Handles the step of the entry in that slot now, then those held meanwhile; or holds it
    // behind those held.
    void post(std::int64_t step, int slot);
    std::size_t held() const { return held_.size(); }

private:
    struct Held {
        std::int64_t step;
        std::int32_t timerId;
    };

    void askToDrain();
    // Not inside a step: the running one goes on with the queue once it returns.
    void drain();
    void run(std::int64_t step, int slot);

    shell::WindowOpener& opener_;
    const ModuleSchedule& module_;
    const Handle handle_;
    std::deque<Held> held_;
    bool drainAsked_ = false;
    bool running_ = false;
    // Receives the drain from the event loop; gone with the queue.
    QObject receiver_;
};

}  // namespace scheduler
