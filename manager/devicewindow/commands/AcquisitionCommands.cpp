/*
 * Turns toolbar presses into calls on this window's engine or on the fleet. The toggle commands
 * read their tool after the click has changed it, so a pressed tool means the operator has just
 * asked for on. In all-devices mode the clock and the beep go to the fleet instead of the engine,
 * while starting acquisition and switching the radio go through the fleet in either mode, with a
 * key for whom they concern.
 */
#include "manager/devicewindow/commands/AcquisitionCommands.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/alarms/AlarmPane.h"
#include "manager/devicewindow/commands/CommandKey.h"
#include "manager/devicewindow/toolbars/QuietPress.h"
#include "manager/devicewindow/window/DeviceWindowContext.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/shell/tools/ToolSet.h"
#include "manager/shell/ports/FleetPort.h"
#include "manager/shell/ports/MainFramePort.h"
#include "manager/shell/messages/MsgBox.h"
#include "manager/shell/common/ProgramGlobals.h"
#include "platform/sync/PumpUntil.h"

namespace devicewindow {

namespace {

constexpr qint32 kOkCancelStopsAll = 2;

// Tools that stay locked while more than one module is linked by radio.
constexpr const char* kRadioLockedTools[] = {"ID_Acquire", "ID_High", "ID_Low", "ID_Accelerometer", "ID_Trigger",
    "ID_SiteNumber", "ID_Freq", "ID_Duration", "ID_FreeTimeLoop"};

}  // namespace

void AcquisitionCommands::acquire()
{
    if (tools_.tool(QStringLiteral("ID_Acquire")).isPressed()) {
        context_.fleet.setAcquisition(commandKey(context_.globals, state_), true);
        return;
    }
    tools_.tool(QStringLiteral("ID_Radio")).setEnabled(true);
    if (context_.globals.allDevicesMode)
        askStopAll();
    else
        context_.fleet.setAcquisition(state_.windowKey, false);
}

void AcquisitionCommands::askStopAll()
{
    // The click has already released the tool, so it is put back to pressed here. This method only
    // opens the box and stops nothing itself.
    pressQuietly(tools_, state_.enableKeys, QStringLiteral("ID_Acquire"), true);
    shell::MsgBox& box = context_.msgBox;
    box.setTypeOfMessage(kOkCancelStopsAll);
    // The box stands on top and in front by itself; the focus on it leaves Return to Cancel.
    box.msgBx(QStringLiteral("Are you sure to stop\r\nall Zelvarks?"));
    box.setFocus();
}

void AcquisitionCommands::radio()
{
    context_.mainFrame.setStatusText(QString());
    platform::pumpOnce();
    // Read after the pump, since events handled there may still change the tool.
    const bool on = tools_.tool(QStringLiteral("ID_Radio")).isPressed();
    pressQuietly(tools_, state_.enableKeys, QStringLiteral("ID_SaveOnZelvark"), on);
    context_.fleet.setRadio(state_.windowKey, on);
    if (on) {
        tools_.tool(QStringLiteral("ID_SaveOnZelvark")).setEnabled(false);
        // The link is asked after setRadio: 0 or 1 leaves the nine tools usable, 2 or more locks
        // them.
        setRadioLockedTools(engine_.moduleLinked() <= 1);
    } else {
        setRadioLockedTools(true);
    }
    alarms_.clearPlotAlarm();
}

void AcquisitionCommands::setRadioLockedTools(bool enabled)
{
    for (const char* key : kRadioLockedTools)
        tools_.tool(QString::fromLatin1(key)).setEnabled(enabled);
}

void AcquisitionCommands::setClock()
{
    if (context_.globals.allDevicesMode) {
        context_.fleet.setClockAll();
        return;
    }
    // Disabled before the engine call, so an event raised during that call already finds the tool
    // off. Nothing in this method enables it again.
    tools_.tool(QStringLiteral("ID_SetClock")).setEnabled(false);
    engine_.setLocalTime();
}

void AcquisitionCommands::beep()
{
    if (context_.globals.allDevicesMode)
        context_.fleet.beepAll();
    else
        engine_.beep();
}

void AcquisitionCommands::remoteKey(RemoteKey key)
{
    switch (key) {
    case RemoteKey::Down:
        engine_.ButtonDown();
        break;
    case RemoteKey::Up:
        engine_.ButtonUp();
        break;
    case RemoteKey::Left:
        engine_.ButtonLeft();
        break;
    case RemoteKey::Right:
        engine_.ButtonRight();
        break;
    }
}

}  // namespace devicewindow
