#pragma once

#include "manager/shell/common/AlarmViewRange.h"
#include "manager/shell/settings/DeviceConfigStore.h"
#include "manager/shell/windows/FormGeometry.h"
#include "manager/shell/ports/MailMessage.h"
#include "manager/shell/mainwindow/MainFrameProxy.h"
#include "manager/shell/common/ProgramGlobals.h"
#include "manager/shell/settings/SettingsStore.h"
#include "manager/shell/common/ShellServices.h"
#include "manager/shell/common/ShellTiming.h"
#include "manager/shell/common/VersionInfo.h"
#include "manager/shell/splash/ModuleTransparence.h"
#include "shared/DevicesInfoLink.h"

#include <functional>
#include <memory>
#include <vector>

class QLockFile;
class QMdiArea;

namespace platform {
class Clock;
class TimerHost;
}

namespace shell {

class AlertPort;
class BridgeApi;
class DeviceListPort;
class DeviceWindowPort;
class FileChooser;
class FolderOpener;
class FleetPort;
class FormPresentation;
class Mailer;
class MDIFormMain;
class OptionsPort;
class Prompter;
class SchedulePort;
class ScreenInfo;
class SetAlarmPort;
class TestBenchPort;
class WindowOpener;

// Makes device window index in the main window's MDI area.
using DeviceWindowFactory = std::function<std::unique_ptr<DeviceWindowPort>(QMdiArea& area, int index)>;

// The owner of everything the running program has: its state, its services and records, its
// windows, and the neighbours it reaches through their ports. Nothing of it is global.
class ShellContext {
public:
    struct Services {
        BridgeApi& bridge;
        Prompter& prompter;
        const ScreenInfo& screen;
        const platform::Clock& clock;
        // Runs the shell's timers on that clock.
        platform::TimerHost& timerHost;
        FileChooser& files;
        FolderOpener& folders;
        // Configuration and data live below it.
        QString baseFolder;
        VersionInfo version;
        ShellTiming timing;
    };

    struct Neighbours {
        DeviceWindowFactory deviceWindows;
        DeviceListPort& deviceList;
        FleetPort& fleet;
        SchedulePort& schedule;
        OptionsPort& options;
        AlertPort& alert;
        SetAlarmPort& setAlarm;
        Mailer& mailer;
        TestBenchPort& testBench;
        WindowOpener& windows;
    };

    ShellContext(Services services, Neighbours neighbours);
    ~ShellContext();
    ShellContext(const ShellContext&) = delete;
    ShellContext& operator=(const ShellContext&) = delete;

    ProgramGlobals& globals() { return globals_; }
    const VersionInfo& version() const { return services_.version; }
    const ShellTiming& timing() const { return services_.timing; }
    const QString& baseFolder() const { return services_.baseFolder; }
    const platform::Clock& clock() const { return services_.clock; }
    platform::TimerHost& timerHost() { return services_.timerHost; }
    BridgeApi& bridge() { return services_.bridge; }
    Prompter& prompter() { return services_.prompter; }
    const ScreenInfo& screen() const { return services_.screen; }
    FileChooser& files() { return services_.files; }
    FolderOpener& folders() { return services_.folders; }
    const Neighbours& neighbours() const { return neighbours_; }

    ShellServices& services() { return shellServices_; }
    Log& log() { return shellServices_.log(); }
    MessageTable& messages() { return shellServices_.messages(); }
    SettingsStore& settingsStore() { return settingsStore_; }
    IniSettings& settings() { return settingsStore_.settings(); }
    DeviceConfigStore& deviceConfigs() { return deviceConfigs_; }
    MainFramePort& mainFrame() { return mainFrame_; }
    ModuleTransparence& transparence() { return transparence_; }

    shared::DevicesInfoLink& devicesInfoLink() { return devicesInfoLink_; }
    AlarmViewRange& alarmViewRange() { return alarmViewRange_; }
    MailMessage& mailMessage() { return mailMessage_; }

    // The main window is made on first use and lives until unloadMainWindow().
    MDIFormMain& mainWindow();
    MDIFormMain* loadedMainWindow() const { return mainWindow_.get(); }
    void unloadMainWindow();

    FormPresentation& splash();
    FormPresentation* loadedSplash() const { return splash_.get(); }
    void unloadSplash();

    // The twelve device windows; empty before start-up makes them and after shutdown.
    std::vector<std::unique_ptr<DeviceWindowPort>>& plotterWindows() { return plotterWindows_; }
    void createDeviceWindows();
    // The property of a device window's MDI child that holds its index, so that the child is
    // known without asking the windows (which may be going).
    static constexpr const char* kDeviceWindowIndex = "deviceWindowIndex";

    // The single-instance lock, held until the context goes.
    void holdInstanceLock(std::unique_ptr<QLockFile> lock);
    // Called once shutdown has saved the settings; the program then ends.
    void setOnShutdown(std::function<void()> onShutdown) { onShutdown_ = std::move(onShutdown); }
    void notifyShutdown() const
    {
        if (onShutdown_)
            onShutdown_();
    }

    // The message box's place: copied from the settings once they are read, and back before
    // they are saved.
    void adoptMessageBoxPlace() { msgWindow_ = settings().msgWindow; }
    void keepMessageBoxPlace() { settings().msgWindow = msgWindow_; }

private:
    Services services_;
    Neighbours neighbours_;
    ProgramGlobals globals_;
    MainFrameProxy mainFrame_;
    FormGeometry msgWindow_{};
    ShellServices shellServices_;
    SettingsStore settingsStore_;
    DeviceConfigStore deviceConfigs_;
    shared::DevicesInfoLink devicesInfoLink_{};
    AlarmViewRange alarmViewRange_;
    MailMessage mailMessage_;
    ModuleTransparence transparence_;
    std::unique_ptr<QLockFile> instanceLock_;
    std::function<void()> onShutdown_;
    // The device windows live in the main window's MDI area, so they go before it.
    std::unique_ptr<MDIFormMain> mainWindow_;
    std::vector<std::unique_ptr<DeviceWindowPort>> plotterWindows_;
    std::unique_ptr<FormPresentation> splash_;
};

}  // namespace shell
