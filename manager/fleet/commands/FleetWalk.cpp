/*
 * Decides which device windows a command reaches and runs it on them in slot order. Membership is
 * tested just before each action, so an earlier action can still change whether a later window
 * takes part.
 */
#include "manager/fleet/commands/FleetWalk.h"

#include "manager/shell/common/KeysOff.h"
#include "manager/shell/ports/DeviceWindowPort.h"

namespace fleet {

bool FleetWalk::belongs(shell::DeviceWindowPort& window, WindowClass kind)
{
    const shell::DeviceWindowMembers& members = window.members();
    // This test comes before the class is looked at, so even InUse requires a slot and a finished
    // binding.
    if (members.indexPlot == -1 || members.binding != shell::BindingState::Bound)
        return false;
    switch (kind) {
    case WindowClass::InUse:
        return true;
    case WindowClass::File:
        return members.isFile;
    case WindowClass::Instrument:
        return !members.isFile;
    case WindowClass::IdleInstrument:
        return !members.isFile && !window.control().acquiring();
    }
    return false;
}

void FleetWalk::forEach(const Windows& windows, WindowClass kind, const Action& act, const Test& admits)
{
    for (const auto& window : windows) {
        if (belongs(*window, kind) && (!admits || admits(*window)))
            act(*window);
    }
}

void FleetWalk::withKeysOff(shell::DeviceWindowPort& window, const std::function<void()>& change)
{
    const shell::KeysOff off(window.enableKeys(), true);
    change();
}

}  // namespace fleet
