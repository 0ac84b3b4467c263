#pragma once

#include "manager/testbench/link/InstrumentIo.h"

#include <QString>

#include <cstdint>

namespace platform {
class SerialPorts;
}

namespace testbench {

// Where a resource name leads: "ASRL<n>::INSTR" is port n of the serial port table, whose entry
// is a device path or "tcp:HOST:PORT".
struct LinkTarget {
    enum class Kind { Serial, Tcp };

    Kind kind = Kind::Serial;
    // The device path of a serial line, the host of a TCP one.
    QString address;
    std::uint16_t tcpPort = 0;
    // Set when the name leads nowhere.
    IoError error;

    static LinkTarget resolve(const QString& resource, const platform::SerialPorts& ports);
    // "tcp:HOST:PORT" as a TCP target, anything else as a device path.
    static LinkTarget fromEntry(const QString& entry);
};

}  // namespace testbench
