/*
 * Builds the port list from Qt's scan and adds to each port the driver name read from the sysfs
 * tree below sysfs_. Both sysfs lookups use the error_code overloads, so a missing entry gives
 * false or "" instead of an exception.
 */
#include "usbbridge/alarms/SystemSerialPortCatalog.h"

#include <QSerialPortInfo>

#include <system_error>

namespace bridge {

SystemSerialPortCatalog::SystemSerialPortCatalog(std::filesystem::path sysfs) : sysfs_(std::move(sysfs)) {}

std::vector<SerialPortCatalog::Port> SystemSerialPortCatalog::ports() const
{
    std::vector<Port> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        Port port;
        port.name = info.portName().toStdString();
        port.devicePath = info.systemLocation().toStdString();
        port.description = info.description().toStdString();
        port.hasUsbIds = info.hasVendorIdentifier() && info.hasProductIdentifier();
        port.vendorId = info.vendorIdentifier();
        port.productId = info.productIdentifier();
        port.driver = driverOf(port.name);
        ports.push_back(std::move(port));
    }
    return ports;
}

bool SystemSerialPortCatalog::driverInstalled(std::string_view driver) const
{
    std::error_code error;
    return std::filesystem::is_directory(sysfs_ / "bus/usb/drivers" / driver, error);
}

std::string SystemSerialPortCatalog::driverOf(const std::string& portName) const
{
    std::error_code error;
    // The link's target ends in the driver's name, so a target ending in "drivers/cdc_acm" yields
    // "cdc_acm". A port without such a link gets "".
    const std::filesystem::path link = std::filesystem::read_symlink(sysfs_ / "class/tty" / portName / "device/driver", error);
    return error ? std::string() : link.filename().string();
}

}  // namespace bridge
