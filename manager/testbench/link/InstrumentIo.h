#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>

namespace testbench {

// A failure of the generator's line, numbered and worded as the instrument library words it.
struct IoError {
    std::int32_t number = 0;
    QString description;

    bool failed() const { return number != 0; }
};

// The line to the function generator: a serial port or a TCP socket named by a resource.
class InstrumentIo {
public:
    virtual ~InstrumentIo() = default;

    virtual IoError open(const QString& resource, std::chrono::milliseconds timeout) = 0;
    // Sends `line` followed by "\n".
    virtual IoError writeLine(const QByteArray& line) = 0;
    // Reads up to and including "\n", or fails with the time-out error.
    virtual IoError readLine(QByteArray& line, std::chrono::milliseconds timeout) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

}  // namespace testbench
