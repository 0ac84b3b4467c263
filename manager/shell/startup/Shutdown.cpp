/*
 * Ends the program as a chain of steps: hide the main window, close and unload the device windows,
 * switch the alert relay off, unload the dialogs, save the settings and call finished_. Where a
 * step has to wait, it hands the next one to a wait object as a callback and returns. running_
 * bars a second start meanwhile, and nextWindow_ remembers how far the unloading has come.
 */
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
#include "platform/sync/NestedWaits.h"

namespace shell {

namespace {

constexpr std::int16_t kShutdownState = 6;

}  // namespace

Shutdown::Shutdown(ShellContext& context, std::function<void()> finished)
    : context_(context), finished_(std::move(finished))
{
}

// On false nothing has been changed, so the caller can ask again later.
bool Shutdown::start()
{
    if (running_ || context_.globals().busy || platform::NestedWaits::inside())
        return false;
    running_ = true;
    MDIFormMain& window = context_.mainWindow();
    window.unsubscribeBridgeMessages();
    // Taken while the window is still up, before the fade and hide; the settings are not written
    // until finish().
    window.storePlacement();
    context_.transparence().fadeOutForm(window);
    window.hide();
    context_.settings().applicationState = kShutdownState;
    closeBoundWindows();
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
        // Windows with index -1 get no close request and do not count towards the pause, but
        // unloadDeviceWindows() still goes through them.
        if (members.indexPlot == -1)
            continue;
        context_.neighbours().windows.closeWindow(window->getSerialNumber(), WindowOpener::kUnloadAtShutdown, members.isFile);
        ++closed;
    }
    // The condition is never true, so the pause lasts its full time; with nothing closed it is
    // skipped.
    if (closed > 0)
        pause_.start([] { return false; }, context_.timing().shutdownPause, [this](bool) { unloadDeviceWindows(); });
    else
        unloadDeviceWindows();
}

// A control that never reports ready would hang the program: a window's waits have a limit and
// it logs one that ran out; this one only backs them up, over the two waits a window makes.
void Shutdown::unloadDeviceWindows()
{
    auto& windows = context_.plotterWindows();
    while (nextWindow_ < windows.size()) {
        // The index moves on before the unload, so the callback resumes with the next window: if
        // window 1 of 0 to 2 has to wait, the next call starts at 2. The reference held by the
        // wait stays valid because the list is cleared only after the loop.
        DeviceWindowPort& window = *windows[nextWindow_++];
        if (!window.unload()) {
            windowUnloaded_.start([&window] { return !window.unloading(); }, 2 * context_.timing().readyToCloseLimit,
                [this](bool) { unloadDeviceWindows(); });
            return;
        }
    }
    windows.clear();
    switchAlertRelayOff();
}

// A siren left on would sound with nothing left to switch it off. The exchange ends by its own
// reply time and close limit; this limit only backs them up.
void Shutdown::switchAlertRelayOff()
{
    AlertPort& alert = context_.neighbours().alert;
    // False means there is no exchange to wait for, so the end goes straight on.
    if (!alert.switchRelayOffForEnd()) {
        finish();
        return;
    }
    const ShellTiming& timing = context_.timing();
    const auto limit = 2 * (timing.alertBoxOpenWait + timing.alertBoxTimeOut + timing.alertBoxCloseLimit);
    relaySwitchedOff_.start([&alert] { return !alert.relayBusy(); }, limit, [this](bool) { finish(); });
}

// The order matters: the log state and message box place go into the settings before the save, and
// the log window is hidden only after it, so that a failed save can still be logged. finished_
// comes last, once running_ is cleared.
void Shutdown::finish()
{
    unloadDialogs();
    keepLogState();
    context_.bridge().destroyDLL();
    context_.keepMessageBoxPlace();
    SettingsStore& store = context_.settingsStore();
    if (!store.saveSettings(store.settingsFilePath()))
        reportUnsavedSettings();
    context_.log().logWindow().hide();
    running_ = false;
    finished_();
}

void Shutdown::unloadDialogs()
{
    const auto& ports = context_.neighbours();
    ports.setAlarm.unload();
    // From here on start() refuses on this flag as well; nothing in this class clears it again.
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
    // Qt reports the place in pixels, without the window frame, while the settings hold twips.
    const QRect place = log.logWindow().geometry();
    settings.logWindow.top = pixelsToTwips(place.top());
    settings.logWindow.left = pixelsToTwips(place.left());
    settings.logWindow.height = pixelsToTwips(place.height());
    settings.logWindow.width = pixelsToTwips(place.width());
}

}  // namespace shell
