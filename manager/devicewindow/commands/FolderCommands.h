#pragma once

#include <QString>

namespace shell {
class ToolSet;
}

namespace devicewindow {

class SavingTools;
struct DeviceWindowContext;
struct WindowState;

// Shows the window's recording folder in the desktop's file manager. Only a folder inside the
// data folder is shown; anything else (missing, or leading outside through "..", a link or an
// absolute path) shows the data folder itself.
class FolderCommands {
public:
    FolderCommands(const WindowState& state, const shell::ToolSet& tools, const DeviceWindowContext& context,
        const SavingTools& saving)
        : state_(state), tools_(tools), context_(context), saving_(saving)
    {
    }

    // The folder the "ID_Explorer" tooltip names; a file window's own folder.
    void explorer();
    // The folder of the recording "ID_FileName" names; nothing while it names none.
    void fileName();

private:
    void openInsideDataFolder(const QString& folder);

    const WindowState& state_;
    const shell::ToolSet& tools_;
    const DeviceWindowContext& context_;
    const SavingTools& saving_;
};

}  // namespace devicewindow
