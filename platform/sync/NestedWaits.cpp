#include "platform/sync/NestedWaits.h"

namespace platform {

namespace {

thread_local int deliveries = 0;
thread_local int waits = 0;

}  // namespace

NestedWaits::Delivery::Delivery()
{
    ++deliveries;
}

NestedWaits::Delivery::~Delivery()
{
    --deliveries;
}

NestedWaits::Loop::Loop() : wait_(deliveries > 0)
{
    if (wait_)
        ++waits;
}

NestedWaits::Loop::~Loop()
{
    if (wait_)
        --waits;
}

bool NestedWaits::inside()
{
    return waits > 0;
}

}  // namespace platform
