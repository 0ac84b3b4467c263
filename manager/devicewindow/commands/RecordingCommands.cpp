/*
 * Starts and stops the kinds of recording the toolbar offers, taking the pressed state of the
 * tools as input. Most commands go through the fleet, but a save for this window alone works on
 * the engine directly. That save first prepares the banner, tools, alarms and kept export flag,
 * and only then switches the engine to saving.
 */
#include "manager/devicewindow/commands/RecordingCommands.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/alarms/AlarmPane.h"
#include "manager/devicewindow/commands/CommandKey.h"
#include "manager/devicewindow/panes/InfoBanner.h"
#include "manager/devicewindow/toolbars/QuietPress.h"
#include "manager/devicewindow/window/DeviceWindowContext.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/shell/settings/DeviceConfig.h"
#include "manager/shell/tools/ToolSet.h"
#include "manager/shell/ports/FleetPort.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/common/ProgramGlobals.h"

namespace devicewindow {

namespace {

constexpr int kExportFile = 176;
constexpr int kEnabled = 177;
constexpr int kDisabled = 178;
constexpr std::int32_t kRecordingWaitSeconds = 5;
constexpr std::int32_t kExportEnabledSeconds = 3;
constexpr std::int32_t kExportDisabledSeconds = 6;

}  // namespace

bool RecordingCommands::pressed(const char* key) const
{
    return tools_.tool(QString::fromLatin1(key)).isPressed();
}

void RecordingCommands::showInfo(const QString& text, std::int32_t seconds)
{
    banner_.setInfoLabel(text, static_cast<std::uint32_t>(config_().block2.display.infoColour), seconds);
}

// Without an acquisition there is nothing to save: the click only takes the tool back.
void RecordingCommands::save()
{
    if (!engine_.acquiring()) {
        // The tool is released quietly, with enableKeys handed over, so that the release is not
        // taken for another click.
        pressQuietly(tools_, state_.enableKeys, QStringLiteral("ID_Save"), false);
        return;
    }
    if (context_.globals.allDevicesMode)
        context_.fleet.startSavingAll();
    else
        saveHere();
}

void RecordingCommands::saveHere()
{
    showInfo(context_.messages.message(shell::MessageTable::kPleaseWait) + QStringLiteral("..."), kRecordingWaitSeconds);
    // Until the engine reports the recording, or its failure: the instrument may take long.
    banner_.waitForRecording(static_cast<std::uint32_t>(config_().block2.display.infoColour));
    // The engine gets the export choice before it is asked for it again below, so the kept flag
    // follows what the engine holds.
    engine_.setExportTrace(pressed("ID_ExpFile"));
    // These stay locked while the start is pending; SavingTools::showSaving enables "ID_Acquire"
    // and "ID_ViewTraces" again.
    for (const char* key : {"ID_Acquire", "ID_Save", "ID_ExpFile", "ID_ViewTraces"})
        tools_.tool(QString::fromLatin1(key)).setEnabled(false);
    alarms_.startAlarms();
    banner_.startTimerSecond();
    // A reference into the configuration: the change below lands there directly and touches only
    // the export bit.
    std::int32_t& flags = config_().block2.recordFlags;
    if (engine_.exportTrace())
        flags |= shell::DeviceConfig::kExportOnSave;
    else
        flags &= ~shell::DeviceConfig::kExportOnSave;
    // This comes last, so the banner is already waiting and the alarms are started when the engine
    // begins.
    engine_.setSaving(true);
}

void RecordingCommands::saveOnZelvark()
{
    // Only a press starts this recording; releasing the tool does nothing here.
    if (!pressed("ID_SaveOnZelvark"))
        return;
    shell::FleetPort& fleet = context_.fleet;
    if (context_.globals.allDevicesMode) {
        fleet.startSavingOnDevice(QString(), true, true);
        return;
    }
    showInfo(context_.messages.message(shell::MessageTable::kPleaseWait) + QStringLiteral(" ..."), kRecordingWaitSeconds);
    // The device is told to stop its live traces before it is told to record in its own memory.
    fleet.setTransmittingToDisplay(state_.windowKey, false);
    fleet.startSavingOnDevice(state_.windowKey, true, true);
}

void RecordingCommands::saveOnFile()
{
    // Press and release both reach the fleet, the pressed state telling start from stop.
    context_.fleet.startSavingOnFile(commandKey(context_.globals, state_), pressed("ID_SaveOnFile"));
}

void RecordingCommands::exportFlag()
{
    // For a single device nothing is stored here: the banner only confirms the choice, and
    // saveHere reads the tool when a save starts.
    const bool on = pressed("ID_ExpFile");
    if (context_.globals.allDevicesMode) {
        context_.fleet.setExportFileAll(on);
        return;
    }
    const shell::MessageTable& messages = context_.messages;
    showInfo(messages.message(kExportFile) + QStringLiteral(": ") + messages.message(on ? kEnabled : kDisabled),
        on ? kExportEnabledSeconds : kExportDisabledSeconds);
}

void RecordingCommands::viewTraces()
{
    context_.fleet.setTransmittingToDisplay(commandKey(context_.globals, state_), pressed("ID_ViewTraces"));
}

}  // namespace devicewindow
