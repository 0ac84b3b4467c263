#include "manager/devicewindow/alarms/AlarmPane.h"

#include "manager/devicewindow/binding/EnginePort.h"

namespace devicewindow {

void AlarmPane::alarmReady(std::int32_t, std::int16_t, std::int16_t, double, double, double, double)
{
    engine_.endPlotAlarm();
}

}  // namespace devicewindow
