#pragma once

#include "usbbridge/alarms/SerialPortCatalog.h"

#include <filesystem>

namespace bridge {

// The machine's serial ports from Qt's scan, each with the driver that sysfs names for it;
// a driver counts as installed when the USB bus lists it.
class SystemSerialPortCatalog final : public SerialPortCatalog {
public:
    explicit SystemSerialPortCatalog(std::filesystem::path sysfs = "/sys");

    std::vector<Port> ports() const override;
    bool driverInstalled(std::string_view driver) const override;

private:
    std::string driverOf(const std::string& portName) const;

    std::filesystem::path sysfs_;
};

}  // namespace bridge
