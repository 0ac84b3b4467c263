#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace shell {
struct DeviceConfig;
}

namespace devicewindow {

struct DeviceWindowContext;

// The e-mail side of a window's alarm run. With e-mail on in the device's record the shared
// mail record and timing start over. With it on in the options but off in the record the
// alarms go unmailed, which the window tells the operator: in the status bar at each start, in
// a form that fits it, and in the log once per instrument, with how to switch it on.
class AlarmMailStart {
public:
    AlarmMailStart(const DeviceWindowContext& context, std::function<void(const QString&)> logLine);

    void start(const shell::DeviceConfig& config, const QString& serial);

private:
    void tellMailIsOff(const QString& key, const QString& serial);

    const DeviceWindowContext& context_;
    std::function<void(const QString&)> logLine_;
    // The record whose unmailed alarms the log has told of.
    std::optional<QString> toldKey_;
};

}  // namespace devicewindow
