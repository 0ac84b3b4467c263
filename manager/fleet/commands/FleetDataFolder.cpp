#include "manager/fleet/commands/FleetDataFolder.h"

#include "manager/fleet/commands/FleetWalk.h"
#include "manager/shell/common/ShellContext.h"
#include "manager/shell/messages/MsgBox.h"
#include "manager/shell/ports/DeviceWindowPort.h"

#include <QFileInfo>

namespace fleet {

namespace {

constexpr qint32 kOkBox = 1;

}  // namespace

FleetDataFolder::FleetDataFolder(std::function<shell::ShellContext&()> context) : context_(std::move(context)) {}

void FleetDataFolder::setDataFolder(QString& path) const
{
    if (!path.endsWith(u'/'))
        path += u'/';
    if (context_().settingsStore().setDataFolder(path) == 0) {
        applyDataFolder(path);
        return;
    }
    shell::MsgBox& box = context_().services().msgBox();
    box.setTypeOfMessage(kOkBox);
    box.msgBx(QStringLiteral("The folder %1 cannot be used").arg(path));
}

void FleetDataFolder::applyDataFolder(const QString& folder) const
{
    if (!QFileInfo(folder).isDir())
        return;
    FleetWalk::forEach(context_().plotterWindows(), WindowClass::IdleInstrument,
        [&folder](shell::DeviceWindowPort& window) { window.setPathFile(folder); });
}

}  // namespace fleet
