#pragma once

#include <cstdint>
#include <map>

namespace shell {
class BridgeApi;
}

namespace scheduler {

class ModuleSchedule;
struct ScheduleEntry;

// The entries whose chain waits for a device window's report: the step handed over to a
// window, kept by the entry's timer id, which the bridge never reuses. A report finds the
// entry's current slot, however the table has shifted since, and is passed on only while the
// bridge still waits for it.
class ScheduleWait {
public:
    ScheduleWait(const ModuleSchedule& module, shell::BridgeApi& bridge);

    void remember(std::int32_t timerId, std::int64_t step);
    void forget(std::int32_t timerId);
    // The slot to call readyToNextTimer for, or -1; the step is forgotten either way.
    std::int32_t slotAwaitingReport(std::int32_t timerId);

private:
    // The bridge's state for an entry that waits for the report of that step.
    static std::uint32_t awaitingState(std::int64_t step, const ScheduleEntry& entry);

    const ModuleSchedule& module_;
    shell::BridgeApi& bridge_;
    std::map<std::int32_t, std::int64_t> steps_;
};

}  // namespace scheduler
