/*
 * Reads and switches the tools of one device window for the fleet commands, and copies its export
 * choice into the configuration.
 */
#include "manager/fleet/commands/FleetTools.h"

#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/settings/DeviceConfig.h"
#include "manager/shell/tools/ToolSet.h"

namespace fleet {

bool FleetTools::isPressed(shell::DeviceWindowPort& window, const QString& key)
{
    // The key is looked for first, so tool() is not asked for one the window lacks.
    return window.tools().has(key) && window.tools().tool(key).isPressed();
}

void FleetTools::setEnabled(shell::DeviceWindowPort& window, std::initializer_list<const char*> keys, bool enabled)
{
    for (const char* key : keys)
        window.tools().tool(QString::fromLatin1(key)).setEnabled(enabled);
}

void FleetTools::copyExportChoice(shell::DeviceWindowPort& window)
{
    // Only the export bit changes; the other record flags stay as they are.
    std::int32_t& flags = window.deviceConfig().block2.recordFlags;
    if (isPressed(window, QStringLiteral("ID_ExpFile")))
        flags |= shell::DeviceConfig::kExportOnSave;
    else
        flags &= ~shell::DeviceConfig::kExportOnSave;
}

}  // namespace fleet
