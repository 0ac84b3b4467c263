#pragma once

#include <QString>

#include <cstdint>

namespace shell {

// The device control's properties that a binding stamps into its configuration; the device
// window fills them from its control.
struct DeviceControlValues {
    std::int16_t device = 0;
    QString serialNumber;  // the full path of the recording for a file window
    QString site;
    QString alias;
    QString code;
    QString group;
    std::int32_t maxAlarms = 0;
    std::int16_t siteNumber = 0;
    std::int16_t siteNumberTotal = 0;
    std::int32_t frequency = 0;
};

}  // namespace shell
