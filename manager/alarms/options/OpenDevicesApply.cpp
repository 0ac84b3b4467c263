/*
 * Pushes option choices into the device windows that are already open. One pass over the window
 * table handles alias, e-mail values and colours in turn, and gathers whether e-mail went from off
 * to on in a window that is saving. The start of the mail run waits until the loop is over, so it
 * follows the last hand-over of settings.
 */
#include "manager/alarms/options/OpenDevicesApply.h"

#include "manager/shell/common/KeysOff.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/settings/DeviceConfigStore.h"
#include "manager/shell/settings/IniSettings.h"
#include "manager/shell/tools/ToolSet.h"

namespace alarms {

namespace {

const QString kAliasTool = QStringLiteral("ID_Alias");

}  // namespace

// The e-mail timing is one for the program: it starts over once, however many windows it serves.
void OpenDevicesApply::apply(std::vector<std::unique_ptr<shell::DeviceWindowPort>>& windows,
    shell::DeviceConfigStore& configs, const shell::IniSettings& settings, bool aliasAsSerial, const ColourStep& colours,
    const MailRunStart& startMailRun)
{
    bool mailSwitchedOnWhileRecording = false;
    for (const std::unique_ptr<shell::DeviceWindowPort>& window : windows) {
        // An empty slot and a window whose indexPlot is -1 are both skipped; neither is in use.
        if (!window || window->members().indexPlot == -1)
            continue;
        if (!window->members().isFile) {
            if (!window->control().acquiring())
                applyAlias(*window, aliasAsSerial);
            // The |= does not short-circuit, so the values still reach the later windows after one
            // has returned true.
            mailSwitchedOnWhileRecording |= applyMailValues(*window, configs, settings);
        }
        if (colours)
            colours(*window);
    }
    if (mailSwitchedOnWhileRecording && startMailRun)
        startMailRun();
}

// The window's own handler must not take the text for an alias typed by the operator.
void OpenDevicesApply::applyAlias(shell::DeviceWindowPort& window, bool aliasAsSerial)
{
    if (aliasAsSerial) {
        const shell::KeysOff keysOff(window.enableKeys());
        window.tools().setText(kAliasTool, shell::DeviceConfigStore::deviceKey(window.getSerialNumber()));
    }
    window.setToolEnabled(kAliasTool, !aliasAsSerial);
}

bool OpenDevicesApply::applyMailValues(
    shell::DeviceWindowPort& window, shell::DeviceConfigStore& configs, const shell::IniSettings& settings)
{
    const int index = window.members().indexDeviceConfig;
    if (index < 0 || index >= configs.slotCount())
        return false;
    shell::DeviceConfigBlock3& block = configs.slot(index).block3;
    // Read before the copy overwrites the block. Going from 0 to 1 while saving returns true; a
    // block already at 1 returns false, so mail that was on does not restart the timing.
    const bool wasOn = block.mailEnabled != 0;
    shell::DeviceConfigStore::copyMailOptions(block, settings);
    window.handOverMailSettings();
    return !wasOn && block.mailEnabled != 0 && window.control().saving();
}

}  // namespace alarms
