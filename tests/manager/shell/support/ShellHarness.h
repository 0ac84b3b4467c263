#pragma once

#include "manager/shell/log/LogWindow.h"
#include "manager/shell/common/ShellContext.h"
#include "tests/manager/shell/fakes/dialogs/RecordingSetAlarm.h"
#include "manager/shell/mainwindow/MDIFormMain.h"
#include "manager/shell/startup/Startup.h"
#include "platform/time/ManualClock.h"
#include "platform/timers/TimerHost.h"
#include "tests/manager/shell/fakes/windows/FakeDeviceWindow.h"
#include "tests/manager/shell/fakes/dialogs/FakeFileChooser.h"
#include "tests/manager/shell/fakes/dialogs/RecordingFolderOpener.h"
#include "tests/manager/shell/fakes/windows/FakeWindowOpener.h"
#include "tests/manager/shell/fakes/dialogs/RecordingAlert.h"
#include "tests/manager/shell/fakes/services/RecordingBridge.h"
#include "tests/manager/shell/fakes/windows/RecordingDeviceList.h"
#include "tests/manager/shell/fakes/services/RecordingFleet.h"
#include "tests/manager/shell/fakes/dialogs/RecordingOptions.h"
#include "tests/manager/shell/fakes/dialogs/RecordingSchedule.h"
#include "tests/manager/shell/fakes/dialogs/RecordingTestBench.h"
#include "tests/manager/shell/fakes/windows/FakeScreen.h"
#include "tests/manager/shell/fakes/services/ScriptedMailer.h"
#include "tests/manager/shell/fakes/dialogs/ScriptedPrompter.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace shelltest {

// The shell with every neighbour faked, over a base folder of its own (a temporary one unless
// given, so that a second harness can start from the same folders).
class ShellHarness {
public:
    // A device list or alert window given here stands in the shell in place of the recording one.
    explicit ShellHarness(const QString& baseFolder = {}, FakeScreen screenSize = {1024, 768},
        shell::ShellTiming timing = shortTiming(), shell::DeviceListPort* deviceListPort = nullptr,
        shell::AlertPort* alertPort = nullptr);

    // The program's intervals, with a short shutdown pause and no pause between fade steps.
    static shell::ShellTiming shortTiming();
    ~ShellHarness();

    shell::Startup::Outcome start(const QStringList& arguments = {QStringLiteral("/nopresentation")});
    shell::ShellContext& context() { return *context_; }
    shell::MDIFormMain& main() { return context_->mainWindow(); }
    shell::ProgramGlobals& globals() { return context_->globals(); }
    QStringList logLines() const { return context_->log().lines(); }
    // True when a log line ends with text (lines carry a number and time in front).
    bool logged(const QString& text) const;
    // Binds window index as the fake's serial or file; no neighbour is involved.
    void bindWindow(int index, const QString& serial, bool isFile = false);
    const QString& baseFolder() const { return base_; }

    RecordingBridge bridge;
    ScriptedPrompter prompter;
    FakeScreen screen;
    platform::ManualClock clock;
    // The shell's timers, counting on the clock and checking it every millisecond.
    platform::TimerHost timerHost{clock, std::chrono::milliseconds(1)};
    FakeFileChooser files;
    RecordingFolderOpener folders;
    RecordingDeviceList deviceList;
    RecordingFleet fleet;
    RecordingSchedule schedule;
    RecordingOptions options;
    RecordingAlert alert;
    RecordingSetAlarm setAlarm;
    ScriptedMailer mailer;
    RecordingTestBench testBench;
    FakeWindowOpener windows;
    QStringList windowCalls;
    std::vector<FakeDeviceWindow*> deviceWindows;

private:
    QTemporaryDir folder_;
    QString base_;
    std::unique_ptr<shell::ShellContext> context_;
};

}  // namespace shelltest
