#pragma once

#include "manager/fleet/commands/FleetWalk.h"

#include <cstdint>

namespace fleet {

// The alarm bookkeeping that spans the device windows: the masks read again after a threshold
// change, one stored time window in every recording, the multiple-alarm period, and the e-mail
// counters of the windows that can alarm (in use, acquiring, with alarm levels).
class FleetAlarms {
public:
    explicit FleetAlarms(const FleetWalk::Windows& windows) : windows_(windows) {}

    // Idle instrument windows linked as that module or as module 1 (every one for 0).
    void updateAlarmMaskAll(std::int16_t module) const;
    // Windows with a recording that are not downloading.
    void plotTraceFrameAll(double start, double length, double absoluteTime) const;
    void clearMultipleAlarmAll() const;
    std::int32_t countAlarmingWindows() const;
    // True when every alarming window has its e-mail alarms ready; true with none.
    bool isAllAlarmsReady() const;
    void resetAlarmCountersAll() const;
    // File windows beep too: their engine still reaches the instrument.
    void beepAll() const;

private:
    static bool isAlarming(shell::DeviceWindowPort& window);
    // The pane follows new masks only where it is laid out: shown, resizable and with height.
    static bool canResizeAlarm(shell::DeviceWindowPort& window);
    std::int32_t countAlarming(const FleetWalk::Test& also) const;
    const FleetWalk::Windows& windows() const { return windows_; }

    const FleetWalk::Windows& windows_;
};

}  // namespace fleet
