#include "platform/sync/NestedWaits.h"

#include <QObject>
#include <QPointer>

#include <utility>
#include <vector>

namespace platform {

namespace {

thread_local int deliveries = 0;
thread_local int waits = 0;
thread_local int workWaits = 0;

struct AfterWaits {
    QPointer<QObject> receiver;
    std::function<void()> run;
};
thread_local std::vector<AfterWaits> afterWorkWaits;

// The owner of the wait that returned may wait again before it returns itself: then it waits
// for that one too.
void runOrWaitAgain(const AfterWaits& after)
{
    if (workWaits > 0)
        afterWorkWaits.push_back(after);
    else
        after.run();
}

// Queued, so that it runs from the loop that called the wait's owner, not from its return.
void post(const AfterWaits& after)
{
    if (after.receiver)
        QMetaObject::invokeMethod(after.receiver.data(), [after] { runOrWaitAgain(after); }, Qt::QueuedConnection);
}

}  // namespace

NestedWaits::Delivery::Delivery()
{
    ++deliveries;
}

NestedWaits::Delivery::~Delivery()
{
    --deliveries;
}

NestedWaits::Loop::Loop(For what) : wait_(deliveries > 0), forWork_(wait_ && what == For::Work)
{
    if (wait_)
        ++waits;
    if (forWork_)
        ++workWaits;
}

NestedWaits::Loop::~Loop()
{
    if (wait_)
        --waits;
    if (forWork_ && --workWaits == 0) {
        for (const AfterWaits& after : std::exchange(afterWorkWaits, {}))
            post(after);
    }
}

bool NestedWaits::inside()
{
    return waits > 0;
}

bool NestedWaits::insideWorkWait()
{
    return workWaits > 0;
}

void NestedWaits::whenWorkWaitsEnd(QObject& receiver, std::function<void()> run)
{
    AfterWaits after{&receiver, std::move(run)};
    if (workWaits == 0)
        post(after);
    else
        afterWorkWaits.push_back(std::move(after));
}

}  // namespace platform
