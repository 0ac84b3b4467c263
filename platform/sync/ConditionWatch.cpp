/*
 * Polls a condition from a timer and reports once whether it held before the deadline. start()
 * replaces whatever was being watched, and check() ends the watch before it calls back.
 */
#include "platform/sync/ConditionWatch.h"

#include "platform/sync/NestedWaits.h"
#include "platform/sync/PumpUntil.h"

#include <utility>

namespace platform {

ConditionWatch::ConditionWatch()
{
    poll_.setInterval(kPumpPollInterval);
    QObject::connect(&poll_, &QTimer::timeout, [this] { check(); });
}

void ConditionWatch::start(
    std::function<bool()> condition, std::chrono::milliseconds limit, std::function<void(bool held)> done)
{
    condition_ = std::move(condition);
    done_ = std::move(done);
    deadline_ = std::chrono::steady_clock::now() + limit;
    poll_.start();
}

void ConditionWatch::stop()
{
    poll_.stop();
    condition_ = nullptr;
    done_ = nullptr;
}

// done may start the next watch on this same object, so the finished one is cleared first.
void ConditionWatch::check()
{
    // The timer keeps ticking, so a later tick decides. It tests the condition before the
    // deadline, so even a late one can report true.
    if (NestedWaits::inside())
        return;
    const bool held = condition_();
    if (!held && std::chrono::steady_clock::now() < deadline_)
        return;
    const auto done = std::exchange(done_, nullptr);
    stop();
    done(held);
}

}  // namespace platform
