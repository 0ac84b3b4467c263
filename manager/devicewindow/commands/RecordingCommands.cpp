#include "manager/devicewindow/commands/RecordingCommands.h"

#include "manager/devicewindow/binding/EnginePort.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/shell/ports/FleetPort.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/common/ProgramGlobals.h"

namespace devicewindow {

namespace {

constexpr int kExportFile = 176;
constexpr int kEnabled = 177;
constexpr int kDisabled = 178;
constexpr std::int32_t kWaitSeconds = 5;
constexpr std::int32_t kExportEnabledSeconds = 3;
constexpr std::int32_t kExportDisabledSeconds = 6;

}  // namespace

bool RecordingCommands::pressed(const char* key) const
{
    return form_.tools().tool(QString::fromLatin1(key)).isPressed();
}

// Without an acquisition there is nothing to save: the click only takes the tool back.
void RecordingCommands::save()
{
    if (!form_.engine().acquiring()) {
        form_.setPressedQuietly(QStringLiteral("ID_Save"), false);
        return;
    }
    if (form_.context().globals.allDevicesMode)
        form_.context().fleet.startSavingAll();
    else
        saveHere();
}

void RecordingCommands::saveHere()
{
    form_.setInfoLabel(form_.context().messages.message(shell::MessageTable::kPleaseWait) + QStringLiteral("..."), form_.infoColour(),
        kWaitSeconds);
    EnginePort& engine = form_.engine();
    engine.setExportTrace(pressed("ID_ExpFile"));
    for (const char* key : {"ID_Acquire", "ID_Save", "ID_ExpFile", "ID_ViewTraces"})
        form_.tools().tool(QString::fromLatin1(key)).setEnabled(false);
    form_.alarms().startAlarms();
    form_.startTimerSecond();
    std::int32_t& flags = form_.deviceConfig().block2.recordFlags;
    if (engine.exportTrace())
        flags |= shell::DeviceConfig::kExportOnSave;
    else
        flags &= ~shell::DeviceConfig::kExportOnSave;
    engine.setSaving(true);
}

void RecordingCommands::saveOnZelvark()
{
    if (!pressed("ID_SaveOnZelvark"))
        return;
    shell::FleetPort& fleet = form_.context().fleet;
    if (form_.context().globals.allDevicesMode) {
        fleet.startSavingOnDevice(QString(), true, true);
        return;
    }
    form_.setInfoLabel(form_.context().messages.message(shell::MessageTable::kPleaseWait) + QStringLiteral(" ..."), form_.infoColour(),
        kWaitSeconds);
    fleet.setTransmittingToDisplay(form_.state().windowKey, false);
    fleet.startSavingOnDevice(form_.state().windowKey, true, true);
}

void RecordingCommands::saveOnFile()
{
    form_.context().fleet.startSavingOnFile(form_.commandKey(), pressed("ID_SaveOnFile"));
}

void RecordingCommands::exportFlag()
{
    const bool on = pressed("ID_ExpFile");
    if (form_.context().globals.allDevicesMode) {
        form_.context().fleet.setExportFileAll(on);
        return;
    }
    const shell::MessageTable& messages = form_.context().messages;
    form_.setInfoLabel(messages.message(kExportFile) + QStringLiteral(": ") + messages.message(on ? kEnabled : kDisabled),
        form_.infoColour(), on ? kExportEnabledSeconds : kExportDisabledSeconds);
}

void RecordingCommands::viewTraces()
{
    form_.context().fleet.setTransmittingToDisplay(form_.commandKey(), pressed("ID_ViewTraces"));
}

}  // namespace devicewindow
