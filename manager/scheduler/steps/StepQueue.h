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
// step that arrives while another runs, while a device window binds, or inside any other wait
// for work (an engine event's member, a command's), is held and handled once that has ended: a
// second binding started beside the first would race it for the instruments, and a step of an
// entry whose window is still binding would find none. A box waiting for the operator's answer
// holds nothing, as a planned recording cannot wait for it. A held step finds its entry again
// by its timer id, since the table may shift meanwhile. The scheduler's own timers (a planned
// stop, a look for an acquisition's end) go through here too, as steps of their own.
class StepQueue {
public:
    using Handle = std::function<void(std::int64_t step, int slot)>;
    using Work = std::function<void()>;

    StepQueue(shell::WindowOpener& opener, const ModuleSchedule& module, Handle handle);
    StepQueue(const StepQueue&) = delete;
    StepQueue& operator=(const StepQueue&) = delete;

    // Handles the step of the entry in that slot now, then those held meanwhile; or holds it
    // behind those held.
    void post(std::int64_t step, int slot);
    // The same for what a timer of the scheduler does when it comes due.
    void carryOut(Work work);
    std::size_t held() const { return held_.size(); }

private:
    bool mayRunNow() const;
    void hold(Work work);
    void askToDrain();
    // Not inside a step: the running one goes on with the queue once it returns.
    void drain();
    void run(const Work& work);

    shell::WindowOpener& opener_;
    const ModuleSchedule& module_;
    const Handle handle_;
    std::deque<Work> held_;
    bool drainAsked_ = false;
    bool running_ = false;
    // Receives the drain from the event loop; gone with the queue.
    QObject receiver_;
};

}  // namespace scheduler
