/*
 * Wires the program's long-lived objects together and controls when its windows come and go. The
 * constructor builds the services, the settings and the device configurations. They reach the main
 * window through mainFrame_, which exists before that window does. The main window and the splash
 * are made on first request, the device windows in one batch inside the main window.
 */
#include "manager/shell/common/ShellContext.h"

#include "iozelvark/IOZelvark.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/mainwindow/MDIFormMain.h"
#include "manager/shell/messages/Prompter.h"
#include "manager/shell/splash/FormPresentation.h"
#include "platform/sync/PumpGuard.h"
#include "platform/sync/PumpUntil.h"

#include <QLockFile>
#include <QMdiSubWindow>

namespace shell {

namespace {

// The main window fades out inside its close at shutdown, where nothing may be pumped: its
// opacity steps need no event, so there they run nothing between them.
FadePump fadePump()
{
    return FadePump{[] {
                        if (!platform::pumpForbiddenBy())
                            platform::pumpOnce();
                    },
        [](std::chrono::milliseconds pause) { platform::pumpUntil([] { return false; }, pause); }};
}

}  // namespace

// Later members read services_ and neighbours_, since the parameters have been moved from. The
// declaration order in the class matters: shellServices_ supplies the log and messages to
// settingsStore_, whose settings deviceConfigs_ then takes.
ShellContext::ShellContext(Services services, Neighbours neighbours)
    : services_(std::move(services)),
      neighbours_(std::move(neighbours)),
      mainFrame_(services_.screen),
      shellServices_(services_.clock, services_.timing, services_.version, services_.baseFolder, msgWindow_,
          {mainFrame_, neighbours_.fleet, neighbours_.options}),
      settingsStore_(services_.baseFolder, shellServices_.messages(), shellServices_.log(), globals_.busy,
          {mainFrame_, neighbours_.fleet, neighbours_.options, services_.screen}),
      deviceConfigs_(settingsStore_.settings(), shellServices_.messages(), shellServices_.log(), services_.clock,
          mainFrame_),
      transparence_(services_.screen, fadePump())
{
    iozelvark::IOZelvark::getDevicesInfoLink(devicesInfoLink_);
}

ShellContext::~ShellContext()
{
    // Members are destroyed after this body, so the proxy lets go of the main window while it is
    // still whole.
    mainFrame_.attach(nullptr);
}

void ShellContext::holdInstanceLock(std::unique_ptr<QLockFile> lock)
{
    instanceLock_ = std::move(lock);
}

MDIFormMain& ShellContext::mainWindow()
{
    if (!mainWindow_) {
        mainWindow_ = std::make_unique<MDIFormMain>(*this);
        // Stored and attached before loading, so that load code asking for the main window gets
        // this one and does not create a second.
        mainFrame_.attach(mainWindow_.get());
        mainWindow_->MDIForm_Load();
    }
    return *mainWindow_;
}

void ShellContext::unloadMainWindow()
{
    mainFrame_.attach(nullptr);
    // The device windows sit in the main window's MDI area and must be destroyed before it.
    plotterWindows_.clear();
    mainWindow_.reset();
}

FormPresentation& ShellContext::splash()
{
    if (!splash_) {
        Prompter& prompter = services_.prompter;
        splash_ = std::make_unique<FormPresentation>(services_.version, shellServices_.messages(), services_.screen,
            transparence_, [&prompter](const QString& title, const QString& text) {
                prompter.ask(Prompter::Icon::Error, title, text, Prompter::Buttons::Ok);
            });
    }
    return *splash_;
}

void ShellContext::unloadSplash()
{
    splash_.reset();
}

void ShellContext::createDeviceWindows()
{
    // Creates and loads the main window if there is none yet.
    QMdiArea& area = mainWindow().mdiArea();
    plotterWindows_.clear();
    for (int index = 0; index < ProgramGlobals::kDeviceWindows; ++index) {
        plotterWindows_.push_back(neighbours_.deviceWindows(area, index));
        plotterWindows_.back()->subWindow().setProperty(kDeviceWindowIndex, index);
    }
}

}  // namespace shell
