#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace shell {
class DeviceWindowPort;
}

namespace fleet {

// Which device windows a fleet command touches. A window still binding or closing is in no
// class: it is not in use until its binding ends.
enum class WindowClass {
    InUse,
    File,
    Instrument,
    // An instrument window whose engine is not acquiring.
    IdleInstrument,
};

// The one walk every fleet command makes over the twelve device windows.
class FleetWalk {
public:
    using Windows = std::vector<std::unique_ptr<shell::DeviceWindowPort>>;
    using Action = std::function<void(shell::DeviceWindowPort&)>;
    using Test = std::function<bool(shell::DeviceWindowPort&)>;

    static bool belongs(shell::DeviceWindowPort& window, WindowClass kind);
    // Runs act on each window of the class that admits lets through (every one when it is
    // empty), slots 0..11 upwards.
    static void forEach(const Windows& windows, WindowClass kind, const Action& act, const Test& admits = {});
    // Runs change with the window's keys off, so its handlers ignore the tools it changes; the
    // keys are on again however change ends.
    static void withKeysOff(shell::DeviceWindowPort& window, const std::function<void()>& change);
};

}  // namespace fleet
