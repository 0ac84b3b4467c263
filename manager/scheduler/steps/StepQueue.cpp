/*
 * Decides whether a step runs now or waits its turn. A step runs at once when nothing is held and
 * mayRunNow() allows it; otherwise it joins held_, and askToDrain() has drain() called once the
 * binding or wait has ended. Steps held during a run are taken up after it by the same drain().
 */
#include "manager/scheduler/steps/StepQueue.h"

#include "manager/scheduler/ModuleSchedule.h"
#include "manager/shell/windows/WindowOpener.h"
#include "platform/sync/NestedWaits.h"

#include <QScopedValueRollback>

#include <utility>

namespace scheduler {

StepQueue::StepQueue(shell::WindowOpener& opener, const ModuleSchedule& module, Handle handle)
    : opener_(opener), module_(module), handle_(std::move(handle))
{
}

void StepQueue::post(std::int64_t step, int slot)
{
    if (held_.empty() && mayRunNow()) {
        carryOut([this, step, slot] { handle_(step, slot); });
        return;
    }
    hold([this, step, timerId = module_.entry(slot).timerId] {
        // An entry removed meanwhile has no step left to take.
        if (const int current = module_.slotOfTimer(timerId); current >= 0)
            handle_(step, current);
    });
}

void StepQueue::carryOut(Work work)
{
    // Older held work goes first, even when nothing blocks this one.
    if (held_.empty() && mayRunNow()) {
        run(work);
        drain();
        return;
    }
    hold(std::move(work));
}

bool StepQueue::mayRunNow() const
{
    return !running_ && !opener_.isBinding() && !platform::NestedWaits::insideWorkWait();
}

void StepQueue::hold(Work work)
{
    held_.push_back(std::move(work));
    if (!running_)
        askToDrain();
}

void StepQueue::askToDrain()
{
    if (drainAsked_)
        return;
    drainAsked_ = true;
    const auto drainAgain = [this] {
        // Cleared before draining, so that drain() can ask again if a new wait leaves work behind.
        drainAsked_ = false;
        drain();
    };
    if (opener_.isBinding())
        opener_.whenNotBinding(receiver_, drainAgain);
    else
        platform::NestedWaits::whenWorkWaitsEnd(receiver_, drainAgain);
}

void StepQueue::drain()
{
    if (running_)
        return;
    while (!held_.empty() && mayRunNow()) {
        // Taken out before it runs, as the step may itself append to held_.
        const Work next = std::move(held_.front());
        held_.pop_front();
        run(next);
    }
    if (!held_.empty())
        askToDrain();
}

void StepQueue::run(const Work& work)
{
    const QScopedValueRollback<bool> running(running_, true);
    work();
}

}  // namespace scheduler
