#pragma once

#include "manager/fleet/list/LinkServices.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace shared {
struct DevicesInfoLink;
}

namespace shell {
class DeviceConfigStore;
struct IniSettings;
class Log;
class MainFramePort;
}  // namespace shell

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

    // The rows take their names from configs, and the alias option from settings; log and
    // frame tell what the bridge left out.
    ModuleLink(FormLink& form, LinkServices services, shell::DeviceConfigStore& configs, const shell::IniSettings& settings,
        shell::Log& log, shell::MainFramePort& frame)
        : form_(form), services_(services), configs_(configs), settings_(settings), log_(log), frame_(frame)
    {
    }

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

    FormLink& form_;
    LinkServices services_;
    shell::DeviceConfigStore& configs_;
    const shell::IniSettings& settings_;
    shell::Log& log_;
    shell::MainFramePort& frame_;
};

}  // namespace fleet
