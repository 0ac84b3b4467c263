#pragma once

#include "manager/devicewindow/window/DeviceWindowContext.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/shell/settings/DeviceConfigStore.h"
#include "manager/shell/settings/IniSettings.h"
#include "manager/shell/ports/MailMessage.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/messages/MsgBox.h"
#include "manager/shell/common/ProgramGlobals.h"
#include "platform/time/ManualClock.h"
#include "platform/timers/TimerHost.h"
#include "shared/DevicesInfoLink.h"
#include "tests/manager/devicewindow/support/FakeEngine.h"
#include "tests/manager/shell/fakes/windows/FakeMainFrame.h"
#include "tests/manager/shell/fakes/windows/FakeWindowOpener.h"
#include "tests/manager/shell/fakes/dialogs/RecordingAlert.h"
#include "tests/manager/shell/fakes/services/RecordingBridge.h"
#include "tests/manager/shell/fakes/windows/RecordingDeviceList.h"
#include "tests/manager/shell/fakes/services/RecordingFleet.h"
#include "tests/manager/shell/fakes/dialogs/RecordingFolderOpener.h"
#include "tests/manager/shell/fakes/services/RecordingLog.h"
#include "tests/manager/shell/fakes/dialogs/RecordingOptions.h"
#include "tests/manager/shell/fakes/dialogs/RecordingSetAlarm.h"
#include "tests/manager/shell/fakes/dialogs/RecordingSchedule.h"
#include "tests/manager/shell/fakes/dialogs/ScriptedPrompter.h"

#include <QMdiArea>
#include <QTemporaryDir>

#include <memory>

namespace devicewindowtest {

// One device window in a shown MDI area of 1,000 x 700 pixels, every neighbour faked and the
// engine a FakeEngine; configurations live in a folder of its own.
class DeviceWindowHarness {
public:
    static constexpr int kVersionMajor = 3;
    static constexpr int kVersionMinor = 4;
    static constexpr int kVersionRevision = 5;

    // With realEngine the window drives an IOZelvark rather than a FakeEngine.
    explicit DeviceWindowHarness(bool realEngine = false);
    // With the engine that maker makes.
    explicit DeviceWindowHarness(std::function<std::unique_ptr<devicewindow::WindowEnginePort>()> maker);
    ~DeviceWindowHarness();

    devicewindow::FormPlotter& form() { return *form_; }
    FakeEngine& engine() { return *engine_; }
    devicewindow::WindowEnginePort& port() { return form_->engine(); }
    // A configuration for the key with the defaults, changed by edit, stored before binding.
    void storeConfig(const QString& key, const std::function<void(shell::DeviceConfig&)>& edit);
    // openDevice(index, serial, path) with the path as a variable of the caller.
    std::int32_t open(std::int16_t index = 0, const QString& serial = QStringLiteral("SN1"), QString path = {});
    shell::DeviceConfig& boundConfig() { return form_->deviceConfig(); }
    QString configFolder() const { return folder_.path() + u'/'; }

    QTemporaryDir folder_;
    shelltest::RecordingLog log;
    shell::MessageTable messages{shell::VersionInfo{}, log};
    shell::IniSettings settings;
    platform::ManualClock clock;
    // The window's timers that count on the clock, checked every millisecond.
    platform::TimerHost timerHost{clock, std::chrono::milliseconds(1)};
    shelltest::FakeMainFrame mainFrame;
    shell::DeviceConfigStore configs{settings, messages, log, clock, mainFrame};
    shared::DevicesInfoLink devicesInfoLink{};
    shell::ProgramGlobals globals;
    shell::MailMessage mailMessage;
    shelltest::FakeWindowOpener windows;
    shelltest::RecordingDeviceList deviceList;
    shelltest::RecordingFleet fleet;
    shelltest::RecordingSchedule schedule;
    shelltest::RecordingOptions options;
    shelltest::RecordingSetAlarm setAlarm;
    shelltest::RecordingAlert alert;
    shelltest::RecordingBridge bridge;
    shelltest::ScriptedPrompter prompter;
    shelltest::RecordingFolderOpener folders;
    shell::FormGeometry msgWindow{};
    shell::MsgBox msgBox{messages, msgWindow, mainFrame, fleet, options};
    std::vector<std::int16_t> applicationStates;
    // What the owner answers when asked whether no window acquires.
    bool noWindowAcquiring = true;
    QMdiArea area;

private:
    FakeEngine* engine_ = nullptr;
    std::unique_ptr<devicewindow::FormPlotter> form_;
};

}  // namespace devicewindowtest
