/*
 * Turns arm and kill into window timers and passes each one that fires to the procedure from
 * setProcedure, with windowOf_ holding an id from a successful arm until its timer fires or is
 * killed.
 */
#include "usbbridge/schedule/ScheduleTimers.h"

#include "platform/timers/WindowTimers.h"
#include "usbbridge/host/Notifier.h"

namespace bridge {

ScheduleTimers::ScheduleTimers(const Notifier& notifier) : notifier_(notifier) {}

ScheduleTimers::~ScheduleTimers()
{
    // The callbacks capture this, so no timer may outlive the object.
    killAll();
}

void ScheduleTimers::setProcedure(Procedure procedure)
{
    procedure_ = std::move(procedure);
}

void ScheduleTimers::arm(std::uint32_t timerId, std::chrono::milliseconds delay)
{
    kill(timerId);
    const std::uint32_t window = notifier_.window();
    const bool armed = platform::WindowTimers::set(window, timerId, delay, platform::TimerPrecision::Coarse, [this, timerId] {
        // Erased before the call, because the procedure may arm the same id again and that new
        // record must survive.
        windowOf_.erase(timerId);
        if (procedure_)
            procedure_(timerId);
    });
    if (armed)
        windowOf_[timerId] = window;
}

void ScheduleTimers::kill(std::uint32_t timerId)
{
    const auto found = windowOf_.find(timerId);
    if (found == windowOf_.end())
        return;
    platform::WindowTimers::kill(found->second, timerId);
    windowOf_.erase(found);
}

void ScheduleTimers::killAll()
{
    for (const auto& [timerId, window] : windowOf_)
        platform::WindowTimers::kill(window, timerId);
    windowOf_.clear();
}

}  // namespace bridge
