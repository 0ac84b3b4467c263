#include "manager/scheduler/steps/StepQueue.h"

#include "manager/scheduler/ModuleSchedule.h"
#include "manager/shell/windows/WindowOpener.h"

#include <QScopedValueRollback>

#include <utility>

namespace scheduler {

StepQueue::StepQueue(shell::WindowOpener& opener, const ModuleSchedule& module, Handle handle)
    : opener_(opener), module_(module), handle_(std::move(handle))
{
}

void StepQueue::post(std::int64_t step, int slot)
{
    if (held_.empty() && !running_ && !opener_.isBinding()) {
        run(step, slot);
        drain();
        return;
    }
    held_.push_back({step, module_.entry(slot).timerId});
    if (!running_)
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
    if (running_)
        return;
    while (!held_.empty() && !opener_.isBinding()) {
        const Held next = held_.front();
        held_.pop_front();
        // An entry removed meanwhile has no step left to take.
        if (const int slot = module_.slotOfTimer(next.timerId); slot >= 0)
            run(next.step, slot);
    }
    if (!held_.empty())
        askToDrain();
}

void StepQueue::run(std::int64_t step, int slot)
{
    const QScopedValueRollback<bool> running(running_, true);
    handle_(step, slot);
}

}  // namespace scheduler
