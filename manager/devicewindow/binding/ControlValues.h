#pragma once

#include "manager/shell/settings/DeviceControlValues.h"

namespace devicewindow {

class EnginePort;

// What the configuration store keeps of a bound engine control.
shell::DeviceControlValues controlValuesOf(EnginePort& engine);

}  // namespace devicewindow
