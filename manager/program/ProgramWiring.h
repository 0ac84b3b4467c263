#pragma once

#include "manager/alarms/mail/CurlSmtpMailer.h"
#include "manager/alarms/mail/ModuleSendMail.h"
#include "manager/alarms/options/FormOptions.h"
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
#include "manager/shell/interim/InterimAlert.h"
#include "manager/shell/interim/InterimSetAlarm.h"
#include "manager/shell/interim/InterimTestBench.h"
#include "platform/time/SystemClock.h"

#include <memory>

namespace manager {

// The running program's parts as production wires them: the real bridge, Qt's dialogs and
// screen, and the neighbours that exist so far.
class ProgramWiring {
public:
    // A schedule port given here replaces the program's scheduler; it must outlive the wiring.
    explicit ProgramWiring(shell::SchedulePort* schedule = nullptr, const shell::ShellTiming& timing = {});
    ~ProgramWiring();
    ProgramWiring(const ProgramWiring&) = delete;
    ProgramWiring& operator=(const ProgramWiring&) = delete;

    shell::ShellContext& context() { return *context_; }
    fleet::DeviceList& deviceList() { return deviceList_; }
    alarms::ModuleSendMail& mailer() { return mailer_; }
    alarms::FormOptions& options() { return options_; }
    fleet::ModulePlotter& fleet() { return fleet_; }
    scheduler::ProgramSchedule& schedule() { return schedule_; }
    shell::WindowManager& windows() { return windows_; }

    // Nobody will answer a box: see ManagerProgram::Snapshot.
    void runUnattended();

    static shell::VersionInfo versionInfo();
    // The folder of configuration and data, made private to the user when missing.
    static QString baseFolder();

private:
    scheduler::ProgramSchedule::Parts scheduleParts();
    std::unique_ptr<shell::ShellContext> makeContext(shell::SchedulePort* schedule, const shell::ShellTiming& timing);

    shell::LoadedBridge bridge_;
    shell::QtPrompter prompter_;
    shell::QtScreenInfo screen_;
    platform::SystemClock clock_;
    shell::QtFileChooser files_{nullptr};
    shell::QtFolderOpener folders_;
    fleet::DeviceList deviceList_;
    fleet::ModulePlotter fleet_;
    scheduler::ProgramSchedule schedule_;
    shell::InterimAlert alert_;
    shell::InterimSetAlarm setAlarm_;
    alarms::CurlSmtpMailer smtp_;
    alarms::ModuleSendMail mailer_;
    alarms::FormOptions options_;
    shell::InterimTestBench testBench_;
    std::unique_ptr<shell::ShellContext> context_;
    shell::WindowManager windows_;
};

}  // namespace manager
