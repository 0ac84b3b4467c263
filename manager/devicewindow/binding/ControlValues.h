#pragma once

#include "manager/shell/settings/DeviceControlValues.h"

namespace devicewindow {

class WindowEnginePort;

// What the configuration store keeps of a bound engine control.
shell::DeviceControlValues controlValuesOf(WindowEnginePort& engine);

}  // namespace devicewindow
