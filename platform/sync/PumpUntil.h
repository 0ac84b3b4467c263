#pragma once

#include <chrono>
#include <functional>

namespace platform {

// The longest a pump goes without re-checking its predicate.
inline constexpr std::chrono::milliseconds kPumpPollInterval{10};

// Waits until predicate() holds or the timeout has passed, and tells whether it held.
//
// On the GUI thread (the thread of the QCoreApplication) the wait keeps the application alive:
// it runs posted events, queued calls and timers, but holds back user input (mouse, keys, wheel,
// touch, tablet, context menus) until the outermost pump returns, so a wait never re-enters the
// user interface; the held input then reaches its widgets on the event loop's next pass. Started
// by code that receives an event, it is a wait (NestedWaits). On any other thread it sleeps on a
// process-wide condition variable.
//
// The predicate is re-checked after every batch of events (GUI thread), whenever notifyWaiters()
// is called, and at least every kPumpPollInterval. Code that changes state somebody may wait for
// calls notifyWaiters() so that the waiter reacts at once instead of on its next poll
// (Event::set() and ManualClock do so themselves).
//
// Inside a delivery that forbids pumping (NoPumpScope) nothing runs and nothing is waited for:
// the predicate is tested once, and the pump is reported as the caller's fault.
bool pumpUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout);

// Handles what is pending once: on the GUI thread one pass of posted events, queued calls and
// timers that are due, with user input held back as in pumpUntil(); elsewhere nothing. Nothing
// either inside a delivery that forbids pumping (NoPumpScope): that is reported as the caller's
// fault.
void pumpOnce();

// Wakes every pumpUntil() in the process to re-check its predicate. Callable from any thread.
void notifyWaiters();

}  // namespace platform
