#include "platform/sync/PumpUntil.h"

#include "platform/sync/InputHoldBack.h"
#include "platform/sync/NestedWaits.h"
#include "platform/sync/PumpGuard.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// A generation count rather than a flag: a waiter notes it before testing its predicate, so a
// notification between the test and the wait is not lost.
struct Waiters {
    std::mutex mutex;
    std::condition_variable woken;
    std::uint64_t generation = 0;
};

Waiters& waiters()
{
    static Waiters instance;
    return instance;
}

std::uint64_t currentGeneration()
{
    Waiters& shared = waiters();
    const std::lock_guard lock(shared.mutex);
    return shared.generation;
}

bool onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void wakeGuiThread()
{
    if (const QCoreApplication* app = QCoreApplication::instance()) {
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(app->thread()))
            dispatcher->wakeUp();
    }
}

std::chrono::milliseconds nextWake(SteadyClock::time_point now, SteadyClock::time_point deadline)
{
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
    return std::clamp(remaining, std::chrono::milliseconds{1}, kPumpPollInterval);
}

bool pumpOnGuiThread(const std::function<bool()>& predicate, SteadyClock::time_point deadline)
{
    const NestedWaits::Loop wait;
    const InputHoldBack holdBack;
    QTimer wake;
    wake.setSingleShot(true);
    // What was posted before the call runs at least once, however late this thread gets the
    // processor: a pump is never over before it has pumped.
    bool pumped = false;
    while (!predicate()) {
        const auto now = SteadyClock::now();
        if (pumped && now >= deadline)
            return false;
        pumped = true;
        wake.start(nextWake(now, deadline));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

bool waitOffGuiThread(const std::function<bool()>& predicate, SteadyClock::time_point deadline)
{
    Waiters& shared = waiters();
    for (;;) {
        const std::uint64_t seen = currentGeneration();
        if (predicate())
            return true;
        const auto now = SteadyClock::now();
        if (now >= deadline)
            return false;
        std::unique_lock lock(shared.mutex);
        shared.woken.wait_until(lock, now + nextWake(now, deadline), [&] { return shared.generation != seen; });
    }
}

// True, reported, for a pump on the GUI thread inside a delivery that forbids pumping.
bool refusedHere()
{
    const char* what = onGuiThread() ? pumpForbiddenBy() : nullptr;
    if (what)
        reportRefusedPump(what);
    return what != nullptr;
}

}  // namespace

// Inside a delivery that forbids pumping nothing runs and nothing is waited for: the predicate
// is only tested.
bool pumpUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout)
{
    if (refusedHere())
        return predicate();
    const auto deadline = SteadyClock::now() + timeout;
    return onGuiThread() ? pumpOnGuiThread(predicate, deadline) : waitOffGuiThread(predicate, deadline);
}

void pumpOnce()
{
    if (!onGuiThread() || refusedHere())
        return;
    const NestedWaits::Loop wait;
    const InputHoldBack holdBack;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void notifyWaiters()
{
    Waiters& shared = waiters();
    {
        const std::lock_guard lock(shared.mutex);
        ++shared.generation;
    }
    shared.woken.notify_all();
    wakeGuiThread();
}

}  // namespace platform
