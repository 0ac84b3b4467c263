/*
 * Keeps a per-thread marker naming the delivery that forbids pumping, and one observer for the
 * process that hears of refused pumps.
 */
#include "platform/sync/PumpGuard.h"

#include <utility>

namespace platform {

namespace {

thread_local const char* forbiddenBy = nullptr;

std::function<void(const char*)>& observer()
{
    static std::function<void(const char*)> instance;
    return instance;
}

}  // namespace

NoPumpScope::NoPumpScope(const char* what) : outer_(forbiddenBy)
{
    forbiddenBy = what;
}

NoPumpScope::~NoPumpScope()
{
    // Restores the enclosing scope's name, so nested scopes must end in reverse order. Only the
    // pointer is kept, so the text must outlive the scope.
    forbiddenBy = outer_;
}

const char* pumpForbiddenBy()
{
    return forbiddenBy;
}

std::function<void(const char* what)> setRefusedPumpObserver(std::function<void(const char* what)> refused)
{
    return std::exchange(observer(), std::move(refused));
}

void reportRefusedPump(const char* what)
{
    if (const auto& refused = observer())
        refused(what);
}

}  // namespace platform
