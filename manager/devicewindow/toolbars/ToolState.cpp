#include "manager/devicewindow/toolbars/ToolState.h"

#include "manager/devicewindow/binding/EnginePort.h"
#include "manager/devicewindow/window/FormPlotter.h"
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

struct Cell {
    Enable enable = Enable::Keep;
    Press press = Press::Keep;
};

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
    const EnginePort& engine = form_.engine();
    return engine.radio() && engine.moduleLinked() >= 2;
}

bool ToolState::isBusy() const
{
    return form_.engine().acquiring() || isLinkedToOtherModule();
}

void ToolState::checkButton()
{
    WindowState& state = form_.state();
    {
        const shell::KeysOff quiet(state.enableKeys, true);
        form_.context().mainFrame.setToolEnabled(QStringLiteral("ID_AllWindows"), true);
        showActiveWindow();
        showNames();
        if (form_.engine().acquiring())
            applyBranch(Branch::Acquiring);
        else if (state.downloading)
            applyBranch(Branch::Transfer);
        else
            applyBranch(Branch::Idle);
        if (!sendsLiveTraces(form_.engine().device()))
            form_.tools().tool(QStringLiteral("ID_ViewTraces")).setEnabled(false);
    }
    if (!state.downloading) {
        form_.updateChannelTools();
        updateFrequencyTool();
        updateDurationTool();
        updateSiteNumberTool();
    }
}

void ToolState::showActiveWindow()
{
    const WindowState& state = form_.state();
    QString text;
    if (form_.context().globals.allDevicesMode)
        text = QStringLiteral(" All devices selected");
    else if (state.isFile)
        text = QString::number(state.windowKey.toInt() + 1);
    else
        text = state.windowKey.trimmed();
    form_.context().mainFrame.setStatusWindowText(text);
}

void ToolState::showNames()
{
    shell::ToolSet& tools = form_.tools();
    tools.setText(QStringLiteral("ID_Site"), form_.engine().site().trimmed());
    tools.setText(QStringLiteral("ID_Alias"), form_.engine().alias().trimmed());
}

void ToolState::applyBranch(Branch branch)
{
    EnginePort& engine = form_.engine();
    shell::ToolSet& tools = form_.tools();
    const bool otherModule = isLinkedToOtherModule();
    const bool aliasIsSerial = form_.identity().hasOption(WindowIdentity::kAliasIsSerial);
    for (const ToolRow& row : kToolRows) {
        const Cell cell = branch == Branch::Acquiring ? row.acquiring : branch == Branch::Transfer ? row.transfer : row.idle;
        const QString key = QString::fromLatin1(row.key);
        switch (cell.enable) {
        case Enable::Keep: break;
        case Enable::Off: tools.tool(key).setEnabled(false); break;
        case Enable::On: tools.tool(key).setEnabled(true); break;
        case Enable::UnlessOtherModule: tools.tool(key).setEnabled(!otherModule); break;
        case Enable::UnlessAliasIsSerial: tools.tool(key).setEnabled(!aliasIsSerial); break;
        }
        switch (cell.press) {
        case Press::Keep: break;
        case Press::Released: tools.setPressed(key, false); break;
        case Press::Pressed: tools.setPressed(key, true); break;
        case Press::AsRadio: tools.setPressed(key, engine.radio()); break;
        case Press::AsTransmitting: tools.setPressed(key, engine.transmittingToDisplay()); break;
        }
    }
    const shell::MessageTable& messages = form_.context().messages;
    if (branch == Branch::Acquiring)
        tools.tool(QStringLiteral("ID_Acquire")).setCaption(messages.message(kStopCaption));
    else if (branch == Branch::Idle) {
        tools.tool(QStringLiteral("ID_Acquire")).setCaption(messages.message(kRunCaption));
        refreshThresholdDialog();
    }
}

void ToolState::refreshThresholdDialog()
{
    const WindowState& state = form_.state();
    shell::SetAlarmPort& dialog = form_.context().setAlarm;
    if (!state.withAlarms) {
        dialog.hide();
        return;
    }
    if (state.isInitializing || !dialog.isVisible())
        return;
    const EnginePort& engine = form_.engine();
    dialog.setTitle(state.title);
    if (engine.activeModules() == 1)
        dialog.readSoglie(state.indexPlot, engine.moduleLinked());
    else
        dialog.readSoglieFromCombo();
    dialog.setEnabled(true);
    dialog.updateForm();
}

void ToolState::updateFrequencyTool()
{
    const shell::KeysOff quiet(form_.state().enableKeys, true);
    const bool found = form_.lists().setFrequenza(form_.engine().frequency());
    form_.tools().tool(QStringLiteral("ID_Freq")).setEnabled(!isBusy() && found);
}

void ToolState::updateDurationTool()
{
    WindowState& state = form_.state();
    const shell::KeysOff quiet(state.enableKeys, true);
    AcquisitionLists& lists = form_.lists();
    lists.setFreeTimeLoop(state.freeTimeLoop);
    const std::int32_t duration = form_.engine().duration();
    lists.setDuration(duration);
    state.isFreeTimeLoop = duration <= 0;
    form_.tools().tool(QStringLiteral("ID_Duration")).setEnabled(!isBusy());
}

void ToolState::updateSiteNumberTool()
{
    const shell::KeysOff quiet(form_.state().enableKeys, true);
    const EnginePort& engine = form_.engine();
    form_.lists().initSiteNumber(
        static_cast<std::int16_t>(engine.siteNumberTotal()), static_cast<std::int16_t>(engine.siteNumber()));
    form_.tools().tool(QStringLiteral("ID_SiteNumber")).setEnabled(!isBusy());
}

}  // namespace devicewindow
