/*
 * Sets the folder that recordings go to: the settings take it first, and only if they accept it do
 * the idle instrument windows follow.
 */
#include "manager/fleet/commands/FleetDataFolder.h"

#include "manager/fleet/commands/FleetWalk.h"
#include "manager/shell/ports/DeviceWindowPort.h"

#include <QFileInfo>

namespace fleet {

void FleetDataFolder::setDataFolder(QString& path) const
{
    if (!path.endsWith(u'/'))
        path += u'/';
    if (parts_.setFolders(path) == 0) {
        applyDataFolder(path);
        return;
    }
    parts_.alert(QStringLiteral("The folder %1 cannot be used").arg(path));
}

void FleetDataFolder::applyDataFolder(const QString& folder) const
{
    // This method is public and can be called without setDataFolder, so it checks the folder
    // itself.
    if (!QFileInfo(folder).isDir())
        return;
    FleetWalk::forEach(parts_.windows, WindowClass::IdleInstrument,
        [&folder](shell::DeviceWindowPort& window) { window.setPathFile(folder); });
}

}  // namespace fleet
