/*
 * Supplies the control tests with a fixture, an event recorder, a bounded pump of the GUI thread
 * and a watchdog. The fixture needs the application before it builds a control, and processes
 * events after destroying it so that leftovers don't run into the next test.
 */
#include "tests/engine/control/ControlTestSupport.h"

#include "platform/sync/PumpUntil.h"
#include "tests/support/TestApplication.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace zvtest {

bool pumpFor(const std::function<bool()>& condition)
{
    return platform::pumpUntil(condition, kGenerous);
}

EventRecorder::EventRecorder(iozelvark::IOZelvark& control)
{
    QObject::connect(&control, &iozelvark::IOZelvark::eventFired, this,
                     [this](qint32 dispid, const QVariantList& args) { fired_.push_back({dispid, args}); });
}

std::vector<EventRecorder::Fired> EventRecorder::firedWith(qint32 dispid) const
{
    std::vector<Fired> result;
    for (const Fired& event : fired_) {
        if (event.dispid == dispid)
            result.push_back(event);
    }
    return result;
}

// The thread starts inside the initialiser list, which works because thread_ is the last member
// declared and the others already exist.
Watchdog::Watchdog(std::chrono::seconds limit)
    : thread_([this, limit] {
        std::unique_lock lock(mutex_);
        if (!released_.wait_for(lock, limit, [this] { return done_; })) {
            std::fputs("watchdog: the guarded scope hangs\n", stderr);
            std::abort();
        }
    })
{
}

Watchdog::~Watchdog()
{
    {
        // Setting the flag under the lock keeps the wake-up from falling between the thread's
        // check and its wait.
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    released_.notify_all();
    thread_.join();
}

void ControlTest::SetUp()
{
    TestApplication::instance();
    control_ = std::make_unique<iozelvark::IOZelvark>();
}

void ControlTest::TearDown()
{
    control_.reset();
    QCoreApplication::processEvents();
}

}  // namespace zvtest
