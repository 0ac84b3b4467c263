#include "manager/shell/startup/Shutdown.h"

#include "manager/shell/ports/AlertPort.h"
#include "manager/shell/bridge/BridgeApi.h"
#include "manager/shell/ports/DeviceListPort.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/log/LogWindow.h"
#include "manager/shell/messages/MsgBox.h"
#include "manager/shell/ports/OptionsPort.h"
#include "manager/shell/messages/Prompter.h"
#include "manager/shell/ports/SchedulePort.h"
#include "manager/shell/ports/SetAlarmPort.h"
#include "manager/shell/common/ShellContext.h"
#include "manager/shell/windows/Twips.h"
#include "manager/shell/windows/WindowOpener.h"
#include "manager/shell/mainwindow/MDIFormMain.h"
#include "platform/sync/PumpUntil.h"

namespace shell {

namespace {

constexpr std::int16_t kShutdownState = 6;

}  // namespace

bool Shutdown::run()
{
    if (context_.globals().busy)
        return false;
    MDIFormMain& window = context_.mainWindow();
    window.unsubscribeBridgeMessages();
    window.storePlacement();
    context_.transparence().fadeOutForm(window);
    window.hide();
    context_.settings().applicationState = kShutdownState;
    closeBoundWindows();
    unloadDeviceWindows();
    unloadDialogs();
    keepLogState();
    context_.bridge().destroyDLL();
    context_.keepMessageBoxPlace();
    SettingsStore& store = context_.settingsStore();
    if (!store.saveSettings(store.settingsFilePath()))
        reportUnsavedSettings();
    context_.log().logWindow().hide();
    context_.notifyShutdown();
    return true;
}

// Logged while the log window still stands, then told, since nothing else would show it.
void Shutdown::reportUnsavedSettings()
{
    const SettingsStore& store = context_.settingsStore();
    const QString text = QStringLiteral("The settings could not be saved to %1: %2")
                             .arg(store.saveTarget(store.settingsFilePath()), store.saveError());
    context_.log().addLogLine(text);
    context_.prompter().ask(Prompter::Icon::Error, context_.version().product, text, Prompter::Buttons::Ok);
}

void Shutdown::closeBoundWindows()
{
    int closed = 0;
    for (const auto& window : context_.plotterWindows()) {
        const DeviceWindowMembers& members = window->members();
        if (members.indexPlot == -1)
            continue;
        context_.neighbours().windows.closeWindow(window->getSerialNumber(), WindowOpener::kUnloadAtShutdown, members.isFile);
        ++closed;
    }
    if (closed > 0)
        platform::pumpUntil([] { return false; }, context_.timing().shutdownPause);
}

// A control that never reports ready would hang the program: the wait has a limit, and the
// window logs a wait that ran out.
void Shutdown::unloadDeviceWindows()
{
    auto& windows = context_.plotterWindows();
    for (const auto& window : windows)
        window->unload();
    windows.clear();
}

void Shutdown::unloadDialogs()
{
    const auto& ports = context_.neighbours();
    ports.setAlarm.unload();
    context_.globals().busy = true;
    ports.schedule.unload();
    ports.options.unload();
    ports.alert.unload();
    ports.deviceList.unload();
    MsgBox& box = context_.services().msgBox();
    box.unloadForShutdown();
    box.close();
}

void Shutdown::keepLogState()
{
    Log& log = context_.log();
    IniSettings& settings = context_.settings();
    settings.logFlags = static_cast<std::int32_t>(log.unloadLog());
    const QRect place = log.logWindow().geometry();
    settings.logWindow.top = pixelsToTwips(place.top());
    settings.logWindow.left = pixelsToTwips(place.left());
    settings.logWindow.height = pixelsToTwips(place.height());
    settings.logWindow.width = pixelsToTwips(place.width());
}

}  // namespace shell
