#pragma once

#include "manager/alarms/alert/FormAlert.h"
#include "manager/alarms/colours/ColourOptions.h"
#include "manager/alarms/mail/CurlSmtpMailer.h"
#include "manager/alarms/mail/ModuleSendMail.h"
#include "manager/alarms/options/FormOptions.h"
#include "manager/alarms/thresholds/SetAlarmDialog.h"
#include "manager/fleet/list/DeviceList.h"
#include "manager/fleet/commands/ModulePlotter.h"
#include "manager/scheduler/ProgramSchedule.h"
#include "manager/shell/bridge/LoadedBridge.h"
#include "manager/shell/browser/QtFileChooser.h"
#include "manager/shell/browser/QtFolderOpener.h"
#include "manager/shell/messages/QtPrompter.h"
#include "manager/shell/windows/QtScreenInfo.h"
#include "manager/shell/common/ShellContext.h"
#include "manager/shell/windows/WindowManager.h"
#include "manager/testbench/ModuleTest.h"
#include "platform/time/SystemClock.h"

#include <memory>

namespace platform {
class TimerHost;
}

namespace manager {

// Parts used in place of the program's own; null keeps its own. Each must outlive the wiring.
struct ProgramSubstitutes {
    // The program's clock, in place of the system's.
    const platform::Clock* clock = nullptr;
    // In place of the loaded bridge library.
    shell::BridgeApi* bridge = nullptr;
    // Runs the scheduler window's timers, in place of the program's timer host.
    platform::TimerHost* scheduleTimers = nullptr;
    // Sends the alarm e-mails, in place of the program's mailer.
    shell::Mailer* mailer = nullptr;
};

// The running program's parts as production wires them: the real bridge, Qt's dialogs and
// screen, and the neighbours that exist so far.
class ProgramWiring {
public:
    // A schedule port given here replaces the program's scheduler; it must outlive the wiring.
    explicit ProgramWiring(
        shell::SchedulePort* schedule = nullptr, const shell::ShellTiming& timing = {}, const ProgramSubstitutes& substitutes = {});
    ~ProgramWiring();
    ProgramWiring(const ProgramWiring&) = delete;
    ProgramWiring& operator=(const ProgramWiring&) = delete;

    shell::ShellContext& context() { return *context_; }
    alarms::FormAlert& alert() { return alert_; }
    fleet::DeviceList& deviceList() { return deviceList_; }
    alarms::ModuleSendMail& mailer() { return mailer_; }
    alarms::FormOptions& options() { return options_; }
    alarms::ColourOptions& colours() { return colours_; }
    fleet::ModulePlotter& fleet() { return fleet_; }
    scheduler::ProgramSchedule& schedule() { return schedule_; }
    shell::WindowManager& windows() { return windows_; }
    testbench::ModuleTest& testBench() { return testBench_; }

    // Nobody will answer a box: see ManagerProgram::Snapshot.
    void runUnattended();
    // From now on no box waits: each is written to standard error and takes its default answer.
    void answerNoBoxes();

    static shell::VersionInfo versionInfo();
    // The folder of configuration and data, made private to the user when missing.
    static QString baseFolder();

private:
    scheduler::ProgramSchedule::Parts scheduleParts();
    void releaseAllWindows();
    std::unique_ptr<shell::ShellContext> makeContext(
        shell::SchedulePort* schedule, const shell::ShellTiming& timing, shell::Mailer* mailer);

    shell::LoadedBridge loadedBridge_;
    shell::QtPrompter prompter_;
    shell::QtScreenInfo screen_;
    platform::SystemClock systemClock_;
    shell::BridgeApi& bridge_;
    const platform::Clock& clock_;
    platform::TimerHost& scheduleTimers_;
    shell::QtFileChooser files_{nullptr};
    shell::QtFolderOpener folders_;
    fleet::DeviceList deviceList_;
    fleet::ModulePlotter fleet_;
    scheduler::ProgramSchedule schedule_;
    alarms::FormAlert alert_;
    thresholds::SetAlarmDialog setAlarm_;
    alarms::CurlSmtpMailer smtp_;
    alarms::ModuleSendMail mailer_;
    alarms::FormOptions options_;
    alarms::ColourOptions colours_;
    testbench::ModuleTest testBench_;
    std::unique_ptr<shell::ShellContext> context_;
    shell::WindowManager windows_;
};

}  // namespace manager
