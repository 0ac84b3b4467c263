/*
 * Builds the program's parts and joins them through one shell context. The parts need the context
 * and the context holds references to the parts, so the parts receive callables that look the
 * context up when it is needed. Substitutes passed to the constructor take the place of the real
 * bridge, clock, schedule timers, mailer or schedule. The remaining methods supply what the
 * context and the schedule ask for, such as the data folder, and switch the program to running
 * without an operator.
 */
#include "manager/program/ProgramWiring.h"

#include "iozelvark/control/BridgeLibrary.h"
#include "manager/alarms/alert/AlertBoxTestPanel.h"
#include "manager/devicewindow/window/DeviceWindowContext.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/devicewindow/window/FormPlotterWindow.h"
#include "manager/fleet/list/FormLink.h"
#include "manager/scheduler/panel/SerialChoices.h"
#include "manager/shell/mainwindow/MDIFormMain.h"
#include "manager/shell/messages/MsgBox.h"
#include "manager/testbench/link/PortInstrumentIo.h"

#include "platform/serial/SerialPorts.h"
#include "platform/timers/TimerHost.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace manager {

// The lambdas that return *context_ break the cycle between the parts and the context. They may be
// stored here but not called until makeContext has returned and context_ is set; a call before
// that would dereference a null pointer. For the same reason the schedule gets its parts through a
// callable instead of a finished list.
ProgramWiring::ProgramWiring(
    shell::SchedulePort* schedule, const shell::ShellTiming& timing, const ProgramSubstitutes& substitutes)
    : bridge_(substitutes.bridge ? *substitutes.bridge : loadedBridge_),
      clock_(substitutes.clock ? *substitutes.clock : systemClock_),
      scheduleTimers_(substitutes.scheduleTimers ? *substitutes.scheduleTimers : *platform::TimerHost::instance()),
      deviceList_([this]() -> shell::ShellContext& { return *context_; }, *platform::TimerHost::instance()),
      fleet_([this]() -> shell::ShellContext& { return *context_; }),
      schedule_([this] { return scheduleParts(); }),
      alert_([this]() -> shell::ShellContext& { return *context_; }, *platform::TimerHost::instance(),
          platform::SerialPorts::process()),
      setAlarm_([this]() -> shell::ShellContext& { return *context_; }),
      smtp_(clock_, {timing.smtpConnectLimit, timing.smtpTotalLimit, timing.smtpResolveLimit}),
      mailer_({smtp_, bridge_, clock_, [this]() -> shell::MailMessage& { return context_->mailMessage(); }}),
      options_([this]() -> shell::ShellContext& { return *context_; }, mailer_),
      colours_(options_, [this]() -> shell::ShellContext& { return *context_; }),
      testBench_([this]() -> shell::ShellContext& { return *context_; }, *platform::TimerHost::instance(), timing,
          [] { return std::make_unique<testbench::PortInstrumentIo>(platform::SerialPorts::process()); }),
      context_(makeContext(schedule, timing, substitutes.mailer)),
      windows_(*context_)
{
    // The panel's tests are on; the alert tab's rules enable or disable the panel as a whole.
    options_.setAlertBoxPanelMaker([this](QWidget& parent) -> QWidget* {
        auto* panel =
            new alarms::AlertBoxTestPanel(alert_.relay(), *platform::TimerHost::instance(), context_->timing(), &parent);
        panel->setTestsEnabled(true);
        return panel;
    });
    options_.setColourHooks(colours_.hooks());
}

// The context is handed the window manager before the manager is made: it keeps the reference
// and calls nothing through it until start-up runs.
std::unique_ptr<shell::ShellContext> ProgramWiring::makeContext(
    shell::SchedulePort* schedule, const shell::ShellTiming& timing, shell::Mailer* mailer)
{
    // The name is chosen once and captured by value, so each device window made later from this
    // context is given the same bridge library, whenever it is opened.
    const std::string bridgeLibrary = iozelvark::BridgeLibrary::chosenName();
    shell::ShellContext::Services services{
        bridge_, prompter_, screen_, clock_, *platform::TimerHost::instance(), files_, folders_, baseFolder(), versionInfo(), timing};
    shell::ShellContext::Neighbours neighbours{
        [this, bridgeLibrary](QMdiArea& area, int) -> std::unique_ptr<shell::DeviceWindowPort> {
            return std::make_unique<devicewindow::FormPlotterWindow>(std::make_unique<devicewindow::FormPlotter>(
                area, devicewindow::DeviceWindowContext::fromShell(*context_, bridgeLibrary)));
        },
        deviceList_, fleet_, schedule ? *schedule : schedule_, options_, alert_, setAlarm_, mailer ? *mailer : mailer_,
        testBench_, windows_};
    return std::make_unique<shell::ShellContext>(std::move(services), std::move(neighbours));
}

// Called back by the schedule, not by the constructor, since it needs the context and its main
// window. The schedules folder is passed as a callable that reads the settings at each use, so a
// folder changed later is picked up; the listed serials are likewise read from the grid on demand.
scheduler::ProgramSchedule::Parts ProgramWiring::scheduleParts()
{
    shell::ShellContext& context = *context_;
    return {context.mainWindow().mdiArea(), context.settings().scheduleWindow, context.messages(), bridge_,
        context.log(), clock_, scheduleTimers_,
        [&context] { return context.settings().schedulesPath.folder; },
        [&context](const QString& text) {
            shell::MsgBox& box = context.services().msgBox();
            box.setTypeOfMessage(1);
            box.msgBx(text);
        },
        {fleet_, deviceList_, windows_, context.plotterWindows(), [this] { releaseAllWindows(); }},
        [this] { return scheduler::SerialChoices::listedKeys(deviceList_.form().MSHFlexGridLink); }, context.timing()};
}

// Handed to the schedule as a callback. The tool button, the mode flag and the status bar panel
// show the same mode, so they are reset together; leaving one out would make the window contradict
// the flag.
void ProgramWiring::releaseAllWindows()
{
    shell::MDIFormMain& window = context_->mainWindow();
    window.tool(QStringLiteral("ID_AllWindows")).setPressed(false);
    context_->globals().allDevicesMode = false;
    window.statusBarInfo().setPanel2(QString());
}

ProgramWiring::~ProgramWiring() = default;

void ProgramWiring::runUnattended()
{
    // ManagerProgram calls this from its constructor when a snapshot is asked for, so boxes raised
    // during start-up are answered as well.
    answerNoBoxes();
    context_->settingsStore().setKeepWindowPlaces(true);
}

void ProgramWiring::answerNoBoxes()
{
    // The prompter and the services each have their own switch, and both must be set for the
    // program to run without an operator.
    prompter_.setUnattended(true);
    context_->services().setUnattended(true);
}

shell::VersionInfo ProgramWiring::versionInfo()
{
    return shell::VersionInfo{QStringLiteral("Belmarik S.p.A."), QStringLiteral("Zelvark Manager"), ZV_VERSION_MAJOR,
        ZV_VERSION_MINOR, ZV_VERSION_PATCH, QStringLiteral("Licensed software")};
}

QString ProgramWiring::baseFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Permissions are narrowed to the owner just when the folder is created here; a folder that
    // exists keeps the ones it has. mkpath also makes missing parents, whose permissions are not
    // touched.
    if (!QDir(folder).exists()) {
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The result ends in a slash whichever form Qt returns, so a file name can be appended
    // directly: /data/app becomes /data/app/, and /data/app/ stays as it is.
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

}  // namespace manager
