#pragma once

#include <functional>

namespace platform {

// While one lives on a thread, pumps on it do nothing: a pump runs deferred deletes and queued
// calls, which can free or change the widgets a paint, resize, layout, show, hide, close or
// deferred delete is still walking. what names the delivery for the report of a refused pump.
class NoPumpScope {
public:
    explicit NoPumpScope(const char* what);
    ~NoPumpScope();
    NoPumpScope(const NoPumpScope&) = delete;
    NoPumpScope& operator=(const NoPumpScope&) = delete;

private:
    const char* outer_;
};

// The innermost delivery that forbids pumping on this thread, or nullptr.
const char* pumpForbiddenBy();

// Told of every pump refused, with the delivery that refused it; tests make it a failure so that
// such a path is found. Empty by default; gives back the observer it replaces.
std::function<void(const char* what)> setRefusedPumpObserver(std::function<void(const char* what)> observer);
void reportRefusedPump(const char* what);

}  // namespace platform
