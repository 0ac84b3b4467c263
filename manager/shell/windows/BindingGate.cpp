/*
 * Counts nested bindings through Scope and holds work handed over meanwhile, then queues it on
 * each receiver's event loop when the outermost scope ends.
 */
#include "manager/shell/windows/BindingGate.h"

#include <utility>

namespace shell {

BindingGate::Scope::Scope(BindingGate& gate) : gate_(gate)
{
    ++gate_.depth_;
}

BindingGate::Scope::~Scope()
{
    gate_.leave();
}

void BindingGate::whenNotBinding(QObject& receiver, std::function<void()> run)
{
    Waiting waiting{&receiver, std::move(run)};
    if (isBinding())
        waiting_.push_back(std::move(waiting));
    else
        post(waiting);
}

void BindingGate::leave()
{
    if (--depth_ > 0)
        return;
    // Taken out whole, so the member is already empty for the next binding while these are posted
    // in order of arrival.
    const std::vector<Waiting> ready = std::exchange(waiting_, {});
    for (const Waiting& waiting : ready)
        post(waiting);
}

void BindingGate::post(const Waiting& waiting)
{
    if (waiting.receiver)
        QMetaObject::invokeMethod(waiting.receiver.data(), waiting.run, Qt::QueuedConnection);
}

}  // namespace shell
