/*
 * Picks the target of a fleet command from the program's mode, so that commands need not test it
 * themselves.
 */
#include "manager/devicewindow/commands/CommandKey.h"

#include "manager/devicewindow/window/WindowState.h"
#include "manager/shell/common/ProgramGlobals.h"

namespace devicewindow {

QString commandKey(const shell::ProgramGlobals& globals, const WindowState& state)
{
    return globals.allDevicesMode ? QString() : state.windowKey;
}

}  // namespace devicewindow
