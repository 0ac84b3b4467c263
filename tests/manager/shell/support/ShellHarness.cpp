/*
 * Assembles a ShellContext from the harness's fakes, runs the startup on it and takes its windows
 * down again. The constructor prepares the base folder and the context, start() runs on that
 * context, and bindWindow() then works on the device windows that the context has asked for.
 */
#include "tests/manager/shell/support/ShellHarness.h"

#include "manager/shell/settings/SettingsRegistry.h"

#include <QDir>

namespace shelltest {

shell::ShellTiming ShellHarness::shortTiming()
{
    shell::ShellTiming timing;
    timing.shutdownPause = std::chrono::milliseconds(50);
    timing.splashStepWait = std::chrono::milliseconds(0);
    return timing;
}

ShellHarness::ShellHarness(const QString& baseFolder, FakeScreen screenSize, shell::ShellTiming timing,
    shell::DeviceListPort* deviceListPort, shell::AlertPort* alertPort)
    : screen(screenSize)
{
    // A given folder is used unchanged; the default one ends in a slash.
    base_ = baseFolder.isEmpty() ? folder_.path() + QStringLiteral("/Zelvark/") : baseFolder;
    QDir().mkpath(base_);
    shell::SettingsRegistry::setIniFile({});
    shell::ShellContext::Services services{bridge, prompter, screen, clock, timerHost, files, folders, base_,
        shell::VersionInfo{QStringLiteral("Belmarik S.p.A."), QStringLiteral("Zelvark Manager"), 2, 5, 17,
            QStringLiteral("Licensed software")},
        timing};
    // The window goes to the caller, which owns it; deviceWindows keeps a bare pointer that is
    // valid only while that owner keeps the window. The pointers stand in order of creation,
    // whatever index was asked for.
    shell::ShellContext::Neighbours neighbours{
        [this](QMdiArea& area, int index) -> std::unique_ptr<shell::DeviceWindowPort> {
            auto window = std::make_unique<FakeDeviceWindow>(area, index, windowCalls);
            deviceWindows.push_back(window.get());
            return window;
        },
        deviceListPort ? *deviceListPort : deviceList, fleet, schedule, options,
        alertPort ? *alertPort : alert, setAlarm, mailer, testBench,
        windows};
    context_ = std::make_unique<shell::ShellContext>(std::move(services), std::move(neighbours));
}

ShellHarness::~ShellHarness()
{
    // The main window may never have been loaded. The context is still alive here, as members are
    // destroyed after this body.
    if (shell::MDIFormMain* window = context_->loadedMainWindow()) {
        window->unsubscribeBridgeMessages();
        window->hide();
    }
    context_->log().logWindow().hide();
}

shell::Startup::Outcome ShellHarness::start(const QStringList& arguments)
{
    return shell::Startup(*context_).run(arguments);
}

bool ShellHarness::logged(const QString& text) const
{
    // Compares only the end of each line, so anything in front of the text is ignored.
    for (const QString& line : context_->log().lines()) {
        if (line.endsWith(text))
            return true;
    }
    return false;
}

void ShellHarness::bindWindow(int index, const QString& serial, bool isFile)
{
    // Throws std::out_of_range if fewer windows have been created; index counts them in order of
    // creation.
    FakeDeviceWindow& window = *deviceWindows.at(static_cast<std::size_t>(index));
    window.serial = serial;
    window.members().indexPlot = static_cast<std::int16_t>(index);
    window.members().isFile = isFile;
    window.showWindow();
    window.members().binding = shell::BindingState::Bound;
    // Counts each call, so binding the same window twice adds two.
    ++context_->globals().openWindowCount;
}

}  // namespace shelltest
