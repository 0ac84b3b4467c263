#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

namespace shared {
struct DevicesInfoLink;
}

namespace shell {
class ShellContext;
}

namespace fleet {

class FormLink;

// The device list refresh: on every listing of the bridge the program's record is copied from
// the bridge, the list's rows are rebuilt from it, the device windows whose instrument has gone
// are closed and the free ones hidden, and the list is brought to the front. It keeps no state.
class ModuleLink {
public:
    // Option flag of the settings: the alias shows the serial number.
    static constexpr std::int32_t kAliasIsSerial = 2;
    static constexpr const char* kUpdateCaption = "Update list";

    ModuleLink(shell::ShellContext& context, FormLink& form) : context_(context), form_(form) {}

    // devicesOpen is not used.
    void updateDeviceList(std::int32_t devicesListed, std::int32_t devicesOpen);
    void fillDeviceGrid(shared::DevicesInfoLink& record);

private:
    // False when the record has no further used entry after entry.
    bool fillRows(shared::DevicesInfoLink& record);
    void fillRow(int row, std::size_t entry, shared::DevicesInfoLink& record);
    void writeNames(int row, std::size_t entry, shared::DevicesInfoLink& record, const QString& serial);
    // The configuration slot of the window in use that holds the instrument, or -1.
    int heldConfig(const QString& serial) const;
    void closeVanishedWindows(const shared::DevicesInfoLink& record);
    void hideFreeWindows();
    // The log and the status bar say how many nodes of the bus the bridge did not look at.
    void tellNodesNotListed();

    shell::ShellContext& context_;
    FormLink& form_;
};

}  // namespace fleet
