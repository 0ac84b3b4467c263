#pragma once

#include "manager/fleet/commands/FleetWalk.h"

#include <QString>

#include <functional>

namespace fleet {

// The data folder shared by the trace, alarm, snapshot and all-alarms files, and the idle
// instrument windows that record into it.
class FleetDataFolder {
public:
    struct Parts {
        const FleetWalk::Windows& windows;
        // The settings' half: the four folders take the path; 0, or the error of a folder that
        // cannot be made (logged there).
        std::function<int(const QString& folder)> setFolders;
        // Shows a text in the program's message box with one button.
        std::function<void(const QString& text)> alert;
    };

    explicit FleetDataFolder(Parts parts) : parts_(std::move(parts)) {}

    // The caller's path gets its closing "/". A folder that cannot be made leaves the settings
    // and the windows alone; the store logs why and the message box names the folder.
    void setDataFolder(QString& path) const;
    // Windows that acquire keep their folder until the recording ends.
    void applyDataFolder(const QString& folder) const;

private:
    Parts parts_;
};

}  // namespace fleet
