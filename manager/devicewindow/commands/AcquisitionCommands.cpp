#include "manager/devicewindow/commands/AcquisitionCommands.h"

#include "manager/devicewindow/binding/EnginePort.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/shell/ports/FleetPort.h"
#include "manager/shell/ports/MainFramePort.h"
#include "manager/shell/messages/MsgBox.h"
#include "manager/shell/common/ProgramGlobals.h"

#include <QCoreApplication>

namespace devicewindow {

namespace {

constexpr qint32 kOkCancelStopsAll = 2;

// Tools that stay locked while more than one module is linked by radio.
constexpr const char* kRadioLockedTools[] = {"ID_Acquire", "ID_High", "ID_Low", "ID_Accelerometer", "ID_Trigger",
    "ID_SiteNumber", "ID_Freq", "ID_Duration", "ID_FreeTimeLoop"};

}  // namespace

void AcquisitionCommands::acquire()
{
    shell::ToolSet& tools = form_.tools();
    if (tools.tool(QStringLiteral("ID_Acquire")).isPressed()) {
        form_.context().fleet.setAcquisition(form_.commandKey(), true);
        return;
    }
    tools.tool(QStringLiteral("ID_Radio")).setEnabled(true);
    if (form_.context().globals.allDevicesMode)
        askStopAll();
    else
        form_.context().fleet.setAcquisition(form_.state().windowKey, false);
}

void AcquisitionCommands::askStopAll()
{
    form_.setPressedQuietly(QStringLiteral("ID_Acquire"), true);
    shell::MsgBox& box = form_.context().msgBox;
    box.setTypeOfMessage(kOkCancelStopsAll);
    box.msgBx(QStringLiteral("Are you sure to stop\r\nall Zelvarks?"));
    // Changing the window flags hides the box, so it is shown again afterwards.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.show();
    box.update();
    box.raise();
    box.activateWindow();
    box.setFocus();
}

void AcquisitionCommands::radio()
{
    form_.context().mainFrame.setStatusText(QString());
    QCoreApplication::processEvents();
    shell::ToolSet& tools = form_.tools();
    const bool on = tools.tool(QStringLiteral("ID_Radio")).isPressed();
    form_.setPressedQuietly(QStringLiteral("ID_SaveOnZelvark"), on);
    form_.context().fleet.setRadio(form_.state().windowKey, on);
    if (on) {
        tools.tool(QStringLiteral("ID_SaveOnZelvark")).setEnabled(false);
        setRadioLockedTools(form_.engine().moduleLinked() <= 1);
    } else {
        setRadioLockedTools(true);
    }
    form_.alarms().clearPlotAlarm();
}

void AcquisitionCommands::setRadioLockedTools(bool enabled)
{
    for (const char* key : kRadioLockedTools)
        form_.tools().tool(QString::fromLatin1(key)).setEnabled(enabled);
}

void AcquisitionCommands::setClock()
{
    if (form_.context().globals.allDevicesMode) {
        form_.context().fleet.setClockAll();
        return;
    }
    form_.tools().tool(QStringLiteral("ID_SetClock")).setEnabled(false);
    form_.engine().setLocalTime();
}

void AcquisitionCommands::beep()
{
    if (form_.context().globals.allDevicesMode)
        form_.context().fleet.beepAll();
    else
        form_.engine().beep();
}

void AcquisitionCommands::remoteKey(RemoteKey key)
{
    EnginePort& engine = form_.engine();
    switch (key) {
    case RemoteKey::Down:
        engine.ButtonDown();
        break;
    case RemoteKey::Up:
        engine.ButtonUp();
        break;
    case RemoteKey::Left:
        engine.ButtonLeft();
        break;
    case RemoteKey::Right:
        engine.ButtonRight();
        break;
    }
}

}  // namespace devicewindow
