#pragma once

#include <QString>

namespace shell {

// Where the shell's helpers report failures: the program log.
class LogSink {
public:
    virtual ~LogSink() = default;

    virtual void addLogLine(const QString& text) = 0;
    // For texts that are not to reach the log.
    virtual void addDebugLine(const QString& text) = 0;
};

}  // namespace shell
