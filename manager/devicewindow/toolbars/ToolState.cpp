/*
 * Brings the device window's tools into line with the engine and the window's flags. checkButton
 * picks a branch, applies that column of kToolRows, then makes exceptions for recordings and for
 * devices without live traces. With no download running and no recording shown, it goes on to the
 * channel, frequency, duration and site number tools, whose own rules come last and so prevail.
 * Presses and text changes happen under a KeysOff on the shared enableKeys flag.
 */
#include "manager/devicewindow/toolbars/ToolState.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/toolbars/AcquisitionLists.h"
#include "manager/devicewindow/toolbars/ChannelTools.h"
#include "manager/devicewindow/window/DeviceWindowContext.h"
#include "manager/devicewindow/window/WindowIdentity.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/shell/tools/ToolSet.h"
#include "manager/devicewindow/binding/LiveStream.h"
#include "manager/shell/common/KeysOff.h"
#include "manager/shell/ports/MainFramePort.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/common/ProgramGlobals.h"
#include "manager/shell/ports/SetAlarmPort.h"

namespace devicewindow {

namespace {

// What a branch does to a tool's enabled state.
enum class Enable { Keep, Off, On, UnlessOtherModule, UnlessAliasIsSerial };
// And to its pressed state.
enum class Press { Keep, Released, Pressed, AsRadio, AsTransmitting };

// A default cell changes nothing, so a row leaves alone what other code has set.
struct Cell {
    Enable enable = Enable::Keep;
    Press press = Press::Keep;
};

// One tool with its cell for each branch; applyBranch reads a single column per call.
struct ToolRow {
    const char* key;
    Cell acquiring;
    Cell transfer;
    Cell idle;
};

constexpr Cell kKeep{};
constexpr Cell kOff{Enable::Off, Press::Keep};
constexpr Cell kOn{Enable::On, Press::Keep};

// The device tools in each state of the engine; the channel-group tools and the setting combos
// follow the busy rule afterwards, except during a transfer.
constexpr ToolRow kToolRows[] = {
    {"ID_Acquire", {Enable::UnlessOtherModule, Press::Pressed}, kOff, {Enable::UnlessOtherModule, Press::Released}},
    {"ID_Radio", kOff, kOff, {Enable::On, Press::AsRadio}},
    // Saving needs a running acquisition; its start and the saving states set it while one runs.
    {"ID_Save", kKeep, kOff, {Enable::Off, Press::Released}},
    {"ID_SaveOnZelvark", kKeep, kOff, {Enable::Off, Press::AsRadio}},
    {"ID_SaveOnFile", kKeep, kOff, {Enable::Off, Press::Released}},
    {"ID_ExpFile", kKeep, kOff, kKeep},
    {"ID_Import", kOff, kKeep, {Enable::On, Press::Released}},
    {"ID_ImportSiteNumber", kOff, kKeep, kOn},
    {"ID_ViewTraces", {Enable::On, Press::AsTransmitting}, kOff, {Enable::Off, Press::Released}},
    {"ID_SetAlarms", kOff, kOff, kOn},
    {"ID_SetClock", kOff, kOff, {Enable::UnlessOtherModule, Press::Keep}},
    {"ID_Site", kOff, kOff, kOn},
    {"ID_Alias", kOff, kOff, {Enable::UnlessAliasIsSerial, Press::Keep}},
    {"ID_High", kKeep, kOff, kKeep},
    {"ID_Low", kKeep, kOff, kKeep},
    {"ID_Accelerometer", kKeep, kOff, kKeep},
    {"ID_Trigger", kKeep, kOff, kKeep},
    {"ID_SiteNumber", kKeep, kOff, kKeep},
    {"ID_Freq", kKeep, kOff, kKeep},
    {"ID_Duration", kKeep, kOff, kKeep},
};

// Message table entries of the acquisition tool's caption.
constexpr int kRunCaption = 24;
constexpr int kStopCaption = 25;

}  // namespace

bool ToolState::isLinkedToOtherModule() const
{
    // Both conditions are needed: with the radio on, a linked module of 2 or more gives true and 1
    // gives false; with the radio off the answer is always false.
    return engine_.radio() && engine_.moduleLinked() >= 2;
}

// Wider than acquiring: a link to another module also locks the setting combos while this window's
// branch is still Idle.
bool ToolState::isBusy() const
{
    return engine_.acquiring() || isLinkedToOtherModule();
}

void ToolState::checkButton()
{
    {
        // The inner braces end this guard before the update methods below, three of which take
        // their own.
        const shell::KeysOff quiet(state_.enableKeys, true);
        context_.mainFrame.setToolEnabled(QStringLiteral("ID_AllWindows"), true);
        showActiveWindow();
        showNames();
        applyBranch(currentBranch());
        // A recording's window never offers the instrument's tools, whatever transfer ended.
        if (state_.isFile)
            tools_.tool(QStringLiteral("ID_Import")).setEnabled(false);
        // Must follow applyBranch, which enables this tool in the acquiring branch.
        if (!sendsLiveTraces(engine_.device()))
            tools_.tool(QStringLiteral("ID_ViewTraces")).setEnabled(false);
    }
    // Skipped during a download or for a recording, because these methods could enable combos that
    // the transfer column has just switched off.
    if (!state_.downloading && !state_.isFile) {
        channelTools_.updateChannelTools();
        updateFrequencyTool();
        updateDurationTool();
        updateSiteNumberTool();
    }
}

// A recording's window keeps the tools as a transfer leaves them: nothing of an instrument.
ToolState::Branch ToolState::currentBranch() const
{
    if (state_.isFile)
        return Branch::Transfer;
    if (engine_.acquiring())
        return Branch::Acquiring;
    // Reached only when nothing is being acquired, so an acquisition takes precedence over a
    // download.
    return state_.downloading ? Branch::Transfer : Branch::Idle;
}

void ToolState::showActiveWindow()
{
    QString text;
    // The all-devices mode wins over the window's own name. A recording's key counts from zero, so
    // key "0" is shown as "1"; a key that is no number also converts to 0 and shows "1".
    if (context_.globals.allDevicesMode)
        text = QStringLiteral(" All devices selected");
    else if (state_.isFile)
        text = QString::number(state_.windowKey.toInt() + 1);
    else
        text = state_.windowKey.trimmed();
    context_.mainFrame.setStatusWindowText(text);
}

void ToolState::showNames()
{
    tools_.setText(QStringLiteral("ID_Site"), engine_.site().trimmed());
    tools_.setText(QStringLiteral("ID_Alias"), engine_.alias().trimmed());
}

// Has no KeysOff of its own although it presses tools, so it relies on the guard held by
// checkButton.
void ToolState::applyBranch(Branch branch)
{
    // Read once before the loop, so the rows of one pass agree with each other.
    const bool otherModule = isLinkedToOtherModule();
    const bool aliasIsSerial = identity_.hasOption(WindowIdentity::kAliasIsSerial);
    for (const ToolRow& row : kToolRows) {
        const Cell cell = branch == Branch::Acquiring ? row.acquiring : branch == Branch::Transfer ? row.transfer : row.idle;
        const QString key = QString::fromLatin1(row.key);
        switch (cell.enable) {
        case Enable::Keep: break;
        case Enable::Off: tools_.tool(key).setEnabled(false); break;
        case Enable::On: tools_.tool(key).setEnabled(true); break;
        case Enable::UnlessOtherModule: tools_.tool(key).setEnabled(!otherModule); break;
        case Enable::UnlessAliasIsSerial: tools_.tool(key).setEnabled(!aliasIsSerial); break;
        }
        switch (cell.press) {
        case Press::Keep: break;
        case Press::Released: tools_.setPressed(key, false); break;
        case Press::Pressed: tools_.setPressed(key, true); break;
        case Press::AsRadio: tools_.setPressed(key, engine_.radio()); break;
        case Press::AsTransmitting: tools_.setPressed(key, engine_.transmittingToDisplay()); break;
        }
    }
    // The transfer branch leaves the caption as it was.
    const shell::MessageTable& messages = context_.messages;
    if (branch == Branch::Acquiring)
        tools_.tool(QStringLiteral("ID_Acquire")).setCaption(messages.message(kStopCaption));
    else if (branch == Branch::Idle) {
        tools_.tool(QStringLiteral("ID_Acquire")).setCaption(messages.message(kRunCaption));
        refreshThresholdDialog();
    }
}

// Refreshes a dialog that is already open and never opens it. The alarm test comes first, so a
// window without alarms hides the dialog even while initializing.
void ToolState::refreshThresholdDialog()
{
    shell::SetAlarmPort& dialog = context_.setAlarm;
    if (!state_.withAlarms) {
        dialog.hide();
        return;
    }
    if (state_.isInitializing || !dialog.isVisible())
        return;
    dialog.setTitle(state_.title);
    // Exactly one active module is read directly by plot index and linked module; 0, 2 or more go
    // through the dialog's combo.
    if (engine_.activeModules() == 1)
        dialog.readSoglie(state_.indexPlot, engine_.moduleLinked());
    else
        dialog.readSoglieFromCombo();
    dialog.setEnabled(true);
    dialog.updateForm();
}

void ToolState::updateFrequencyTool()
{
    const shell::KeysOff quiet(state_.enableKeys, true);
    const bool found = lists_.setFrequenza(engine_.frequency());
    // Being idle is not enough: the combo stays disabled if setFrequenza returned false for the
    // engine's frequency.
    tools_.tool(QStringLiteral("ID_Freq")).setEnabled(!isBusy() && found);
}

void ToolState::updateDurationTool()
{
    const shell::KeysOff quiet(state_.enableKeys, true);
    lists_.setFreeTimeLoop(state_.freeTimeLoop);
    const std::int32_t duration = engine_.duration();
    lists_.setDuration(duration);
    // Zero counts as a free time loop: a duration of 0 or -1 sets the flag, 1 clears it.
    state_.isFreeTimeLoop = duration <= 0;
    tools_.tool(QStringLiteral("ID_Duration")).setEnabled(!isBusy());
}

void ToolState::updateSiteNumberTool()
{
    const shell::KeysOff quiet(state_.enableKeys, true);
    // Both numbers are narrowed to 16 bits, so they must stay within 32767 to arrive unchanged.
    lists_.initSiteNumber(
        static_cast<std::int16_t>(engine_.siteNumberTotal()), static_cast<std::int16_t>(engine_.siteNumber()));
    tools_.tool(QStringLiteral("ID_SiteNumber")).setEnabled(!isBusy());
}

}  // namespace devicewindow
