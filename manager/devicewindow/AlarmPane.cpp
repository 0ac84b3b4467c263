#include "manager/devicewindow/AlarmPane.h"

#include "manager/devicewindow/EnginePort.h"

#include <QScopeGuard>

namespace devicewindow {

void AlarmPane::alarmReady(std::int32_t, std::int16_t, std::int16_t, double, double, double, double)
{
    const auto acknowledge = qScopeGuard([this] { engine_.endPlotAlarm(); });
}

}  // namespace devicewindow
