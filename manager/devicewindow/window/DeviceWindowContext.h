#pragma once

#include "manager/shell/common/ShellTiming.h"
#include "manager/shell/common/VersionInfo.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {
class Clock;
class TimerHost;
}

namespace shared {
struct DevicesInfoLink;
}

namespace shell {
class AlertPort;
class BridgeApi;
class DeviceConfigStore;
class DeviceListPort;
class FleetPort;
class FolderOpener;
class LogSink;
class MainFramePort;
class MessageTable;
class MsgBox;
class OptionsPort;
class Prompter;
class SchedulePort;
class SetAlarmPort;
class ShellContext;
class WindowOpener;
struct IniSettings;
struct MailMessage;
struct ProgramGlobals;
}  // namespace shell

namespace devicewindow {

class WindowEnginePort;

// What a device window uses of the program: the shell's objects, the program state, a maker
// of its engine, and its neighbours through their ports. Filled once from the owner object.
struct DeviceWindowContext {
    shell::MessageTable& messages;
    shell::LogSink& log;
    shell::IniSettings& settings;
    shell::DeviceConfigStore& deviceConfigs;
    shared::DevicesInfoLink& devicesInfoLink;
    // allDevicesMode, programId, fullScaleTable.
    shell::ProgramGlobals& globals;
    shell::MailMessage& mailMessage;
    shell::VersionInfo version;
    QString baseFolder;
    shell::ShellTiming timing;
    // Runs the timers that count on the program's clock.
    platform::TimerHost& timerHost;
    std::function<std::unique_ptr<WindowEnginePort>()> makeEngine;
    std::function<void(std::int16_t)> setApplicationState;
    std::function<bool()> isNoWindowAcquiring;
    std::function<std::int16_t(const QString&)> findDeviceLinkIndex;

    shell::MainFramePort& mainFrame;
    shell::WindowOpener& windows;
    shell::DeviceListPort& deviceList;
    shell::FleetPort& fleet;
    shell::SchedulePort& schedule;
    shell::OptionsPort& options;
    shell::SetAlarmPort& setAlarm;
    shell::AlertPort& alert;
    shell::BridgeApi& bridge;
    shell::Prompter& prompter;
    // The program's own message box.
    shell::MsgBox& msgBox;
    // Dates the window's pictures.
    const platform::Clock& clock;
    shell::FolderOpener& folders;

    // The program's context, with IOZelvark engines that load the bridge library named.
    static DeviceWindowContext fromShell(shell::ShellContext& shell, const std::string& bridgeLibrary);
};

}  // namespace devicewindow
