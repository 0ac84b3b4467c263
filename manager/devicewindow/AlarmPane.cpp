/*
 * Drops the alarm's figures and acknowledges on every call, with no early return.
 */
#include "manager/devicewindow/AlarmPane.h"

#include "manager/devicewindow/EnginePort.h"

namespace devicewindow {

void AlarmPane::alarmReady(std::int32_t, std::int16_t, std::int16_t, double, double, double, double)
{
    engine_.endPlotAlarm();
}

}  // namespace devicewindow
