#pragma once

#include <QString>

namespace shell {
struct ProgramGlobals;
}

namespace devicewindow {

struct WindowState;

// The key a command hands the fleet: this window's, or "" for all in all-devices mode.
QString commandKey(const shell::ProgramGlobals& globals, const WindowState& state);

}  // namespace devicewindow
