/*
 * Opens folders for two toolbar tools after checking them against the data folder kept in
 * state_.lastPath. Each command only chooses a path; openInsideDataFolder resolves it, compares it
 * with the resolved data folder and picks what is shown, and open launches it and reports a
 * failure.
 */
#include "manager/devicewindow/commands/FolderCommands.h"

#include "manager/devicewindow/commands/SavingTools.h"
#include "manager/devicewindow/panes/InfoBanner.h"
#include "manager/devicewindow/window/DeviceWindowContext.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/devicewindow/window/WindowIdentity.h"
#include "manager/shell/browser/FolderOpener.h"
#include "manager/shell/browser/ModuleBrowser.h"
#include "manager/shell/log/LogSink.h"
#include "manager/shell/settings/DeviceConfig.h"
#include "manager/shell/tools/ToolSet.h"
#include "platform/paths/PathPart.h"

#include <QFileInfo>

namespace devicewindow {

namespace {

constexpr std::int32_t kNotOpenedSeconds = 10;

}  // namespace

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
    // canonicalFilePath gives "" for a path that does not exist. The unresolved data folder is
    // then the one opened, and no other target can pass the test below.
    const QString canonicalRoot = QFileInfo(state_.lastPath).canonicalFilePath();
    const QString dataFolder = canonicalRoot.isEmpty() ? state_.lastPath : canonicalRoot;
    const QFileInfo target(folder);
    // A missing folder, or a path that names a file, falls back without a log line, unlike a
    // folder that lies outside.
    if (!target.isDir()) {
        open(dataFolder);
        return;
    }
    const QString canonical = target.canonicalFilePath();
    if (canonicalRoot.isEmpty() || !platform::isUnderRoot(canonicalRoot, canonical)) {
        context_.log.addLogLine(WindowIdentity::logLine(state_.windowKey, QStringLiteral("folder outside the data folder: ") + folder));
        open(dataFolder);
        return;
    }
    // The resolved path is opened, so the folder shown is the very one that was compared.
    open(canonical);
}

void FolderCommands::open(const QString& folder)
{
    if (context_.folders.openFolder(folder))
        return;
    const QString text = QStringLiteral("Folder could not be opened: ") + folder;
    context_.log.addLogLine(WindowIdentity::logLine(state_.windowKey, text));
    banner_.setInfoLabel(text, static_cast<std::uint32_t>(config_().block3.display.errorColour), kNotOpenedSeconds);
}

}  // namespace devicewindow
