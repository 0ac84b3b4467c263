/*
 * Switches the application state word together with the toolbar tools that depend on it, and
 * offers a few small queries and commands on the shell's windows. The state is kept in the
 * settings, with the one before it in the globals. Each routine fetches what it needs from the
 * context at the call, and those that use the main window do nothing while it is not loaded.
 */
#include "manager/shell/windows/WindowRoutines.h"

#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/common/KeysOff.h"
#include "manager/shell/ports/SetAlarmPort.h"
#include "manager/shell/common/ShellContext.h"
#include "manager/shell/mainwindow/MDIFormMain.h"

namespace shell {

void WindowRoutines::setApplicationState(std::int16_t state)
{
    ProgramGlobals& globals = context_.globals();
    MDIFormMain* window = context_.loadedMainWindow();
    if (!globals.shellReady || !window || window->isFullScreen())
        return;
    IniSettings& settings = context_.settings();
    // The old state must be saved before the next line overwrites it.
    globals.previousApplicationState = settings.applicationState;
    settings.applicationState = state;
    if (state == 1) {
        window->tool(QStringLiteral("ID_Link")).setEnabled(false);
        window->tool(QStringLiteral("ID_AllWindows")).setEnabled(false);
        if (context_.neighbours().setAlarm.isLoaded())
            context_.neighbours().setAlarm.setEnabled(false);
    } else if (state == 3) {
        // The guard lives to the end of this branch and so spans both tool changes.
        const KeysOff quiet(window->enableKeysFlag());
        window->tool(QStringLiteral("ID_Link")).setEnabled(true);
        window->tool(QStringLiteral("ID_AllWindows")).setEnabled(false);
    }
}

bool WindowRoutines::isNoWindowAcquiring()
{
    for (const auto& window : context_.plotterWindows()) {
        // A window whose indexPlot is -1 is passed over without asking its control.
        if (window->members().indexPlot != -1 && window->control().acquiring())
            return false;
    }
    return true;
}

void WindowRoutines::releaseLinkTool()
{
    if (MDIFormMain* window = context_.loadedMainWindow())
        window->tool(QStringLiteral("ID_Link")).setPressed(false);
}

void WindowRoutines::hideSetAlarm()
{
    context_.neighbours().setAlarm.hide();
}

}  // namespace shell
