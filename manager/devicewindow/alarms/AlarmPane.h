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
    void clearPlotAlarm() { note(requests.clearPlotAlarm, "clearPlotAlarm"); }
    bool startAlarms()
    {
        note(requests.startAlarms, "startAlarms");
        return false;
    }
    void presentTime() { note(requests.presentTime, "presentTime"); }
    void updateAlarmCounters() { note(requests.updateAlarmCounters, "updateAlarmCounters"); }
    void unloadAllAlarms() {}

    // Until the pane is drawn, how often each drawing was asked for, and the last one.
    struct Requests {
        int clearPlotAlarm = 0;
        int startAlarms = 0;
        int presentTime = 0;
        int updateAlarmCounters = 0;
        const char* last = "";
    };
    Requests requests;

private:
    void note(int& count, const char* name)
    {
        ++count;
        requests.last = name;
    }

    EnginePort& engine_;
};

}  // namespace devicewindow
