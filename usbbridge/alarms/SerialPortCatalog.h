#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bridge {

// The serial ports of the machine as the AlertBox lookup sees them.
class SerialPortCatalog {
public:
    struct Port {
        std::string name;         // "ttyACM0"
        std::string devicePath;   // "/dev/ttyACM0"
        std::string description;  // the USB product text
        bool hasUsbIds = false;
        std::uint16_t vendorId = 0;
        std::uint16_t productId = 0;
        std::string driver;  // the kernel driver serving the port, "" when unknown
    };

    virtual ~SerialPortCatalog() = default;
    virtual std::vector<Port> ports() const = 0;
    virtual bool driverInstalled(std::string_view driver) const = 0;
};

}  // namespace bridge
