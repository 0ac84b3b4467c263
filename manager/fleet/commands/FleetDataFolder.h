#pragma once

#include <QString>

#include <functional>

namespace shell {
class ShellContext;
}

namespace fleet {

// The data folder shared by the trace, alarm, snapshot and all-alarms files, and the idle
// instrument windows that record into it.
class FleetDataFolder {
public:
    explicit FleetDataFolder(std::function<shell::ShellContext&()> context);

    // The caller's path gets its closing "/". A folder that cannot be made leaves the settings
    // and the windows alone; the store logs why and the message box names the folder.
    void setDataFolder(QString& path) const;
    // Windows that acquire keep their folder until the recording ends.
    void applyDataFolder(const QString& folder) const;

private:
    std::function<shell::ShellContext&()> context_;
};

}  // namespace fleet
