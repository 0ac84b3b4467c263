/*
 * Keeps three separate callback lists and, on request, runs one of them synchronously in
 * registration order; running leaves the list as it is, so a second call runs the same hooks
 * again.
 */
#include "usbbridge/bridge/LifecycleHooks.h"

namespace bridge {

void LifecycleHooks::onReset(Hook hook)
{
    resets_.push_back(std::move(hook));
}

void LifecycleHooks::onStop(Hook hook)
{
    stops_.push_back(std::move(hook));
}

void LifecycleHooks::onRelease(Hook hook)
{
    releases_.push_back(std::move(hook));
}

void LifecycleHooks::reset() const
{
    runAll(resets_);
}

void LifecycleHooks::stop() const
{
    runAll(stops_);
}

void LifecycleHooks::release() const
{
    runAll(releases_);
}

void LifecycleHooks::runAll(const std::vector<Hook>& hooks)
{
    for (const Hook& hook : hooks)
        hook();
}

}  // namespace bridge
