#include "manager/devicewindow/commands/FolderCommands.h"

#include "manager/devicewindow/commands/SavingTools.h"
#include "manager/devicewindow/window/DeviceWindowContext.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/shell/browser/FolderOpener.h"
#include "manager/shell/browser/ModuleBrowser.h"
#include "manager/shell/log/LogSink.h"
#include "manager/shell/tools/ToolSet.h"
#include "platform/paths/PathPart.h"

#include <QFileInfo>

namespace devicewindow {

void FolderCommands::explorer()
{
    if (state_.isFile)
        openInsideDataFolder(shell::ModuleBrowser::getFolder(state_.lastPath));
    else
        openInsideDataFolder(tools_.tool(QStringLiteral("ID_Explorer")).toolTip());
}

void FolderCommands::fileName()
{
    if (tools_.tool(QStringLiteral("ID_FileName")).caption().trimmed().isEmpty())
        return;
    openInsideDataFolder(state_.isFile ? state_.lastPath : saving_.recordingFolder());
}

void FolderCommands::openInsideDataFolder(const QString& folder)
{
    const QString canonicalRoot = QFileInfo(state_.lastPath).canonicalFilePath();
    const QString dataFolder = canonicalRoot.isEmpty() ? state_.lastPath : canonicalRoot;
    const QFileInfo target(folder);
    if (!target.isDir()) {
        context_.folders.openFolder(dataFolder);
        return;
    }
    const QString canonical = target.canonicalFilePath();
    if (canonicalRoot.isEmpty() || !platform::isUnderRoot(canonicalRoot, canonical)) {
        context_.log.addLogLine(state_.windowKey + QStringLiteral("folder outside the data folder: ") + folder);
        context_.folders.openFolder(dataFolder);
        return;
    }
    context_.folders.openFolder(canonical);
}

}  // namespace devicewindow
