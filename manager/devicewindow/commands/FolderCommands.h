#pragma once

#include <QString>

#include <functional>

namespace shell {
class ToolSet;
struct DeviceConfig;
}  // namespace shell

namespace devicewindow {

class InfoBanner;
class SavingTools;
struct DeviceWindowContext;
struct WindowState;

// Shows the window's recording folder in the desktop's file manager. Only a folder inside the
// data folder is shown; anything else (missing, or leading outside through "..", a link or an
// absolute path) shows the data folder itself. A folder no file manager could show is named
// in the banner and the log.
class FolderCommands {
public:
    // config is the bound configuration, whose error colour the banner takes.
    FolderCommands(const WindowState& state, const shell::ToolSet& tools, const DeviceWindowContext& context,
        const SavingTools& saving, InfoBanner& banner, std::function<shell::DeviceConfig&()> config)
        : state_(state), tools_(tools), context_(context), saving_(saving), banner_(banner), config_(std::move(config))
    {
    }

    // The folder the "ID_Explorer" tooltip names; a file window's own folder.
    void explorer();
    // The folder of the recording "ID_FileName" names; nothing while it names none.
    void fileName();

private:
    void openInsideDataFolder(const QString& folder);
    void open(const QString& folder);

    const WindowState& state_;
    const shell::ToolSet& tools_;
    const DeviceWindowContext& context_;
    const SavingTools& saving_;
    InfoBanner& banner_;
    std::function<shell::DeviceConfig&()> config_;
};

}  // namespace devicewindow
