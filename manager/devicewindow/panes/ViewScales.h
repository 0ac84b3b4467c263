#pragma once

#include <QString>

namespace shell {
class LogSink;
struct DeviceConfig;
}  // namespace shell

namespace devicewindow {

// The amplitude scales of a configuration, made usable: a stored velocity or acceleration per
// division that is not positive and finite would divide by zero in the gains, so it is put
// back to its default (one log line each).
class ViewScales {
public:
    static void repair(shell::DeviceConfig& config, shell::LogSink& log, const QString& key);
};

}  // namespace devicewindow
