#pragma once

#include <QString>

namespace shell {
class ToolSet;
}

namespace devicewindow {

class SavingTools;
struct DeviceWindowContext;
struct WindowState;

// The site and alias text boxes: the data folder shown while the site is typed, and the
// cleaned texts handed to the fleet when the operator leaves or confirms a box.
class EditCommands {
public:
    EditCommands(WindowState& state, shell::ToolSet& tools, const DeviceWindowContext& context, const SavingTools& saving)
        : state_(state), tools_(tools), context_(context), saving_(saving)
    {
    }

    void onEditChange(const QString& key);
    void onEditEnd(const QString& key);

    // A site or alias usable as a folder name: what a file name cannot hold and control
    // characters dropped, dots and blanks trimmed at both ends; "" when nothing usable is left.
    static QString cleanSiteText(const QString& text);

private:
    void siteEnded();
    void aliasEnded();

    WindowState& state_;
    shell::ToolSet& tools_;
    const DeviceWindowContext& context_;
    const SavingTools& saving_;
};

}  // namespace devicewindow
