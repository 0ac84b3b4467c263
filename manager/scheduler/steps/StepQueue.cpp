#include "manager/scheduler/steps/StepQueue.h"

#include "manager/scheduler/ModuleSchedule.h"
#include "manager/shell/windows/WindowOpener.h"

#include <utility>

namespace scheduler {

StepQueue::StepQueue(shell::WindowOpener& opener, const ModuleSchedule& module, Handle handle)
    : opener_(opener), module_(module), handle_(std::move(handle))
{
}

void StepQueue::post(std::int64_t step, int slot)
{
    if (held_.empty() && !opener_.isBinding()) {
        handle_(step, slot);
        return;
    }
    held_.push_back({step, module_.entry(slot).timerId});
    askToDrain();
}

void StepQueue::askToDrain()
{
    if (drainAsked_)
        return;
    drainAsked_ = true;
    opener_.whenNotBinding(receiver_, [this] {
        drainAsked_ = false;
        drain();
    });
}

void StepQueue::drain()
{
    if (draining_)
        return;
    draining_ = true;
    while (!held_.empty() && !opener_.isBinding()) {
        const Held next = held_.front();
        held_.pop_front();
        // An entry removed meanwhile has no step left to take.
        if (const int slot = module_.slotOfTimer(next.timerId); slot >= 0)
            handle_(next.step, slot);
    }
    draining_ = false;
    if (!held_.empty())
        askToDrain();
}

}  // namespace scheduler
