#pragma once

#include <QString>

#include <initializer_list>

namespace shell {
class DeviceWindowPort;
}

namespace fleet {

// Small tool steps that several fleet commands take on a window.
class FleetTools {
public:
    // False for a key the window does not have.
    static bool isPressed(shell::DeviceWindowPort& window, const QString& key);
    static void setEnabled(shell::DeviceWindowPort& window, std::initializer_list<const char*> keys, bool enabled);
    // The configuration's export-on-save flag follows the window's "ID_ExpFile" tool.
    static void copyExportChoice(shell::DeviceWindowPort& window);
};

}  // namespace fleet
