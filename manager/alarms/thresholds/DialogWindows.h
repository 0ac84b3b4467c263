#pragma once

#include <cstdint>

class QComboBox;

namespace shell {
class DeviceWindowPort;
class ShellContext;
}  // namespace shell

namespace thresholds {

struct ThresholdState;

// The device windows as the dialog reaches them: by index when in use, the current one, and
// the radio module its buttons act on.
class DialogWindows {
public:
    DialogWindows(shell::ShellContext& context, const ThresholdState& state, const QComboBox& modules);

    // Nothing for an index outside the window table or a window not in use.
    shell::DeviceWindowPort* inUse(int index) const;
    shell::DeviceWindowPort* current() const;
    // The module the list chooses, from 1; 0 while it chooses none.
    std::int32_t chosenModule() const;
    // The linked module on a single-module instrument, else the chosen one.
    std::int32_t moduleNumber() const;
    // The current window's instrument is linked to the chosen module.
    bool showsChosenModule() const;

private:
    shell::ShellContext& context_;
    const ThresholdState& state_;
    const QComboBox& modules_;
};

}  // namespace thresholds
