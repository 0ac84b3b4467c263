#pragma once

#include "shared/AlarmSettingsBlock.h"

namespace shell {
struct DeviceConfig;
}

namespace devicewindow {

// The engine's alarm-notification block, composed field by field from a configuration.
shared::AlarmSettingsBlock alarmMailBlock(const shell::DeviceConfig& config);

}  // namespace devicewindow
