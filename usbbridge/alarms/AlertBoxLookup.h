#pragma once

#include <array>
#include <cstdint>

namespace platform {
class SerialPorts;
}

namespace bridge {

class LogWriter;
class SerialPortCatalog;

// Finds the serial ports of the AlertBox relay board (an "Arduino Micro" on the CDC-ACM
// driver, known by the USB product text or ids the catalogue reads), and the ports the port
// table maps with such a description. Only that board counts, so that no other serial device
// ever gets relay commands.
class AlertBoxLookup {
public:
    static constexpr const char* kDriver = "cdc_acm";
    static constexpr std::size_t kTableSize = 10;
    static constexpr std::int32_t kFound = 0;
    static constexpr std::int32_t kNoDriver = -1;
    static constexpr std::int32_t kNoAlertBox = -2;

    using PortTable = std::array<std::int32_t, kTableSize>;

    AlertBoxLookup(const SerialPortCatalog& catalog, const platform::SerialPorts& ports, LogWriter& log);

    void setCatalog(const SerialPortCatalog& catalog);
    void setPorts(const platform::SerialPorts& ports);

    // The first AlertBox's port number on kFound, else 0.
    std::int32_t getAlertBoxCOM(std::int32_t* port) const;
    // The AlertBoxes' port numbers in ascending order, at most kTableSize of them.
    std::int32_t findAlertBoxPorts(PortTable& table, std::int32_t& count) const;

private:
    const SerialPortCatalog* catalog_;
    const platform::SerialPorts* ports_;
    LogWriter& log_;
};

}  // namespace bridge
