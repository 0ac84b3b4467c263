#pragma once

#include <cstdint>

namespace devicewindow {

class EnginePort;

// The alarm time line, its paging and legend. Until the pane is built a live alarm is only
// acknowledged, so that the engine's worker goes on.
class AlarmPane {
public:
    explicit AlarmPane(EnginePort& engine) : engine_(engine) {}

    void alarmReady(std::int32_t index, std::int16_t modulo, std::int16_t channel, double start, double leng,
        double total, double peak);

    void initAlarm() {}
    void clearPlotAlarm() {}
    bool startAlarms() { return false; }
    void presentTime() {}
    void updateAlarmCounters() {}
    void unloadAllAlarms() {}

private:
    EnginePort& engine_;
};

}  // namespace devicewindow
