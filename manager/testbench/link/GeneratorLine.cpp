/*
 * Sets up a serial port for the generator, stopping at the first setting the port refuses.
 */
#include "manager/testbench/link/GeneratorLine.h"

#include <QSerialPort>

namespace testbench {

bool GeneratorLine::applyTo(QSerialPort& port)
{
    // Stops the build if the constants and the Qt values set below drift apart.
    static_assert(kDataBits == QSerialPort::Data8 && !kParity && kStopBits == QSerialPort::OneStop);
    return port.setBaudRate(kBaud) && port.setDataBits(QSerialPort::Data8) && port.setParity(QSerialPort::NoParity)
        && port.setStopBits(QSerialPort::OneStop) && port.setFlowControl(QSerialPort::NoFlowControl);
}

}  // namespace testbench
