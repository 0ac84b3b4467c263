/*
 * Gathers the shell's objects, and callbacks into it, into the one structure a device window works
 * from, including the maker that gives each caller a new engine of its own.
 */
#include "manager/devicewindow/window/DeviceWindowContext.h"

#include "iozelvark/IOZelvark.h"
#include "manager/devicewindow/binding/IOZelvarkEngine.h"
#include "manager/shell/common/ShellContext.h"
#include "manager/shell/common/ShellServices.h"
#include "manager/shell/windows/WindowLookup.h"
#include "manager/shell/windows/WindowRoutines.h"
#include "platform/timers/TimerHost.h"

namespace devicewindow {

DeviceWindowContext DeviceWindowContext::fromShell(shell::ShellContext& shell, const std::string& bridgeLibrary)
{
    const shell::ShellContext::Neighbours& n = shell.neighbours();
    // The values fill the members by position, so they must stay in the order the header declares
    // them. Most are references, and three callbacks capture the shell by reference, so the shell
    // must outlive the context and its copies.
    return DeviceWindowContext{shell.messages(), shell.log(), shell.settings(), shell.deviceConfigs(),
        shell.devicesInfoLink(), shell.globals(), shell.mailMessage(), shell.version(), shell.baseFolder(),
        shell.timing(), *platform::TimerHost::instance(),
        [bridgeLibrary]() -> std::unique_ptr<WindowEnginePort> {
            // Runs at each makeEngine call, possibly long after fromShell has returned, which is
            // why the library name is captured by value.
            iozelvark::ControlOptions options;
            options.bridgeLibrary = bridgeLibrary;
            return std::make_unique<IOZelvarkEngine>(std::make_unique<iozelvark::IOZelvark>(nullptr, options));
        },
        [&shell](std::int16_t state) { shell::WindowRoutines(shell).setApplicationState(state); },
        [&shell] { return shell::WindowRoutines(shell).isNoWindowAcquiring(); },
        [&shell](const QString& serial) {
            return static_cast<std::int16_t>(shell::WindowLookup::findDeviceLinkIndex(shell.devicesInfoLink(), serial));
        },
        shell.mainFrame(), n.windows, n.deviceList, n.fleet, n.schedule, n.options, n.setAlarm, n.alert,
        shell.bridge(), shell.prompter(), shell.services().msgBox(), shell.clock(), shell.folders()};
}

}  // namespace devicewindow
