#pragma once

#include <cstdint>

namespace shell {

// The schedule store and the scheduler window.
class SchedulePort {
public:
    virtual ~SchedulePort() = default;

    // Loads the stored schedules and registers each with the bridge.
    virtual void initSchedules() = 0;
    // Every scheduler notification, as the bridge posted it.
    virtual void handleScheduleStep(std::int64_t step, std::int64_t slot) = 0;
    // The flags of the entry the timer serves; 0 when no entry has it.
    virtual std::int32_t scheduleFlags(std::int32_t timerId) const = 0;
    // The bridge slot of the entry the timer serves when the bridge's state for it awaits a
    // window's report, else -1.
    virtual std::int32_t slotAwaitingReport(std::int32_t timerId) const = 0;
    virtual void nowPrint() = 0;
    virtual void updateSerialNumber() = 0;
    virtual void load() = 0;
    virtual void showAndFocus() = 0;
    virtual void hide() = 0;
    virtual void unload() = 0;
};

}  // namespace shell
