#pragma once

#include "manager/shell/windows/WindowLookup.h"

#include <functional>

namespace shell {
class DeviceListPort;
class FleetPort;
class WindowOpener;
}

namespace scheduler {

// What the scheduler's steps reach outside the scheduler: the device windows, the commands on
// them, their opening and closing, the device list and the main toolbar.
struct StepNeighbours {
    shell::FleetPort& fleet;
    shell::DeviceListPort& deviceList;
    shell::WindowOpener& opener;
    const shell::WindowLookup::Windows& windows;
    // Releases the main toolbar's "ID_AllWindows": the all-devices mode ends.
    std::function<void()> releaseAllWindows;
};

}  // namespace scheduler
