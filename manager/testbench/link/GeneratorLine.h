#pragma once

class QSerialPort;

namespace testbench {

// The generator's serial line: 9600 baud, 8 data bits, no parity, 1 stop bit, no flow control,
// the instrument library's defaults when the bench gives no options.
struct GeneratorLine {
    static constexpr int kBaud = 9600;
    static constexpr int kDataBits = 8;
    static constexpr bool kParity = false;
    static constexpr int kStopBits = 1;

    // False when the port refuses a setting.
    static bool applyTo(QSerialPort& port);
};

}  // namespace testbench
