#pragma once

#include "manager/shell/windows/WindowLookup.h"

namespace shared {
struct DevicesInfoLink;
}

namespace shell {
class BridgeApi;
class WindowOpener;
}  // namespace shell

namespace fleet {

// What the device list's parts reach of the program: the bridge that lists the instruments,
// the record it fills, and the device windows they look at, open and close.
struct LinkServices {
    shell::BridgeApi& bridge;
    shared::DevicesInfoLink& record;
    shell::WindowLookup::Windows& deviceWindows;
    shell::WindowOpener& opener;
};

}  // namespace fleet
