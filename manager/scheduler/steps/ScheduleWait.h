#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace shell {
class BridgeApi;
}

namespace scheduler {

class ModuleSchedule;
struct ScheduleEntry;

// The entries whose chain waits for a device window's report: the step handed over to a
// window, kept by the entry's timer id, which the bridge never reuses. A report finds the
// entry's current slot, however the table has shifted since, and is passed on only while the
// bridge still waits for it. Entries whose clock step found their window setting the clock for
// another entry wait for that setting's report too, and go on with it.
class ScheduleWait {
public:
    ScheduleWait(const ModuleSchedule& module, shell::BridgeApi& bridge);

    void remember(std::int32_t timerId, std::int64_t step);
    void forget(std::int32_t timerId);
    bool awaitsClock(std::int32_t timerId) const;
    // The entry of timerId waits for the report of the clock setting that setterTimerId awaits.
    void joinClock(std::int32_t setterTimerId, std::int32_t timerId);
    // The slot to call readyToNextTimer for, or -1; the step is forgotten either way. The entries
    // that joined its clock setting go on here.
    std::int32_t slotAwaitingReport(std::int32_t timerId);

private:
    // The bridge's state for an entry that waits for the report of that step.
    static std::uint32_t awaitingState(std::int64_t step, const ScheduleEntry& entry);
    // The slot of the entry while the bridge waits for that step's report, else -1.
    std::int32_t slotAwaiting(std::int32_t timerId, std::int64_t step) const;
    void releaseJoined(std::int32_t setterTimerId);

    const ModuleSchedule& module_;
    shell::BridgeApi& bridge_;
    std::map<std::int32_t, std::int64_t> steps_;
    // By the timer id of the entry whose step set the clock.
    std::map<std::int32_t, std::vector<std::int32_t>> joined_;
};

}  // namespace scheduler
