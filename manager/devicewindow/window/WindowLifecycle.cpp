/*
 * Sets a window's starting state, tells the shell which window is active and runs the close as a
 * small state machine. A close may have to wait for the engine twice, first until it is ready to
 * exit and then until it is ready to close. Each wait cancels the request at hand and stores the
 * step to resume at; engineAnswered then asks for the close again through the form, which leads
 * back to queryUnload. Only one wait runs at a time, and pendingMode_ carries the close mode
 * across it.
 */
#include "manager/devicewindow/window/WindowLifecycle.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/shell/common/ProgramGlobals.h"
#include "manager/shell/log/LogSink.h"
#include "manager/shell/ports/MainFramePort.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/windows/WindowOpener.h"

#include <QMdiSubWindow>

#include <utility>

namespace devicewindow {

namespace {

constexpr std::int32_t kLoadBannerSeconds = 5;

}  // namespace

void WindowLifecycle::formLoad()
{
    WindowState& state = form_.state();
    // While this flag is true, queryUnload refuses to close the window.
    state.isInitializing = false;
    form_.subWindow().hide();
    // No plot index yet: setAlias then leaves the main frame's tools alone, and release has no
    // alarms to unload and no window to report closed.
    state.indexPlot = -1;
    state.isFile = false;
    state.enableKeys = true;
    state.enabledScroll = true;
    state.enabledMoving = false;
    // WindowSizing::setBounds turns this on once the window has been placed.
    state.resizable = false;
    const shell::VersionInfo& version = form_.context().version;
    form_.engine().setVersion(static_cast<std::int16_t>(version.major), static_cast<std::int16_t>(version.minor),
        static_cast<std::int16_t>(version.revision), 0);
    form_.layout().setEnabledWindowAlarm(state.withAlarms);
    form_.layout().placeTracePane();
    WindowFrame& frame = form_.frame();
    WindowFrame::place(frame.ProgressBarImport(), 0, 0, frame.scaleWidth(), WindowFrame::kNormalSizeTwips);
    state.pictureInfoVisible = false;
    state.statusMovingTraces = 0;
    WindowFrame::place(frame.PictureScrollHorizontal(), 0, 0, frame.scaleWidth(), 300);
    InfoBanner& banner = form_.banner();
    banner.infoLabelIndex = -1;
    banner.infoLabelText = form_.context().messages.message(shell::MessageTable::kPleaseWait);
    banner.infoLabelSeconds = kLoadBannerSeconds;
    // The order carries meaning: entries 3i, 3i+1 and 3i+2 are the Down, combo and Up keys of one
    // list. For i = 1 these are entries 3 to 5, the ID_GainViewVel keys. A key added or left out
    // alone would shift all the triples after it.
    state.gainComboTriples = {QStringLiteral("ID_SecondDown"), QStringLiteral("ID_Second"),
        QStringLiteral("ID_SecondUp"), QStringLiteral("ID_GainViewVelDown"), QStringLiteral("ID_GainViewVel"),
        QStringLiteral("ID_GainViewVelUp"), QStringLiteral("ID_GridDown"), QStringLiteral("ID_Grid"),
        QStringLiteral("ID_GridUp"), QStringLiteral("ID_GainViewAccDown"), QStringLiteral("ID_GainViewAcc"),
        QStringLiteral("ID_GainViewAccUp"), QStringLiteral("ID_ChannelsDown"), QStringLiteral("ID_Channels"),
        QStringLiteral("ID_ChannelsUp"), QStringLiteral("ID_FirstChannelDown"), QStringLiteral("ID_FirstChannel"),
        QStringLiteral("ID_FirstChannelUp")};
    loadTools();
    state.keyReady = true;
    form_.alarms().loadLegend();
    banner.initInfoLabel();
    // Puts the grid divisions back to 1, so it has to come before initGrid; run afterwards, it
    // would overwrite any divisions set there.
    loadVariables();
    form_.gains().initGrid();
}

void WindowLifecycle::loadTools()
{
    shell::ToolSet& tools = form_.tools();
    tools.tool(QStringLiteral("ID_Lock")).setVisible(true);
    tools.tool(QStringLiteral("ID_Threshold")).setEnabled(false);
    for (const char* key : {"ID_BandH", "ID_BandV", "ID_TriggerLine", "ID_Notch", "ID_HighPass01", "ID_BandPass",
             "ID_LowPass", "ID_BaseLine", "ID_Wiggle", "ID_Normalize"})
        tools.tool(QString::fromLatin1(key)).setVisible(false);
}

void WindowLifecycle::loadVariables()
{
    WindowState& state = form_.state();
    state.measureVelXdiv = 1.0F;
    state.measureAccXdiv = 1.0F;
    state.pixelXdiv = 1.0F;
    state.isCurrentTime = true;
    state.showCurrentTime = true;
    state.withTitle = true;
    state.indexDeviceConfig = -1;
    state.alarmsCurrentTime = 0;
    state.startViewTraces = -1;
    form_.resetVxPixel();
    state.downloading = false;
    state.isFullScreen = false;
    state.gridDivisionX = 1;
    state.gridDivisionY = 1;
    state.subGridDivisionX = 1;
    state.subGridDivisionY = 1;
}

void WindowLifecycle::activate()
{
    const DeviceWindowContext& context = form_.context();
    const WindowState& state = form_.state();
    // The test bench acts on the window last activated, whatever mode the commands are in.
    if (state.binding == shell::BindingState::Bound)
        context.globals.currentWindowIndex = state.indexPlot;
    if (context.mainFrame.isToolPressed(QStringLiteral("ID_AllWindows")))
        return;
    // A file window's key is a number counted from 0 and shown from 1: key "2" reads "3". An
    // instrument's key is shown without its padding.
    const QString text = state.isFile ? QString::number(state.windowKey.toInt() + 1) : state.windowKey.trimmed();
    context.mainFrame.setStatusWindowText(text);
}

bool WindowLifecycle::queryUnload(int unloadMode)
{
    if (closing()) {
        // A wait is already running, so this request is cancelled. A close by code replaces the
        // stored mode, while an operator's close never weakens a stored unload to a mere hide.
        if (unloadMode != shell::WindowOpener::kClosedByOperator)
            pendingMode_ = unloadMode;
        return true;
    }
    // Taking the step also resets it to Start, so a resume point serves one request and a later
    // close begins from the top.
    switch (std::exchange(step_, Step::Start)) {
    case Step::Finish:
        return false;
    case Step::Release:
        return release(unloadMode);
    case Step::Start:
        break;
    }
    if (form_.state().isInitializing)
        return true;
    // A window already hidden skips the wait for readiness to exit and goes straight to release.
    if (!form_.subWindow().isHidden() && !form_.engineReadyToExit()) {
        awaitEngine(&FormPlotter::engineReadyToExit, "readyToExit", Step::Release, unloadMode);
        return true;
    }
    return release(unloadMode);
}

// Hides the window for an operator's close, gives up its alarms and its place among the open
// windows, then finishes or waits for the engine. If the engine is ready at once, the operator's
// close returns true, so the window stays hidden, and a close by code returns false, so the unload
// goes on.
bool WindowLifecycle::release(int unloadMode)
{
    WindowState& state = form_.state();
    const bool cancel = unloadMode == shell::WindowOpener::kClosedByOperator;
    if (cancel)
        form_.hideWindow();
    if (state.indexPlot != -1) {
        form_.alarms().unloadAllAlarms();
        form_.context().windows.closeWindow(state.windowKey, unloadMode, state.isFile);
    }
    if (form_.engineReadyToClose())
        return cancel;
    // Not free for the next binding until the engine has closed.
    state.binding = shell::BindingState::Closing;
    awaitEngine(&FormPlotter::engineReadyToClose, "readyToClose", Step::Finish, unloadMode);
    return true;
}

void WindowLifecycle::awaitEngine(bool (FormPlotter::*ready)() const, const char* what, Step next, int unloadMode)
{
    pendingMode_ = unloadMode;
    FormPlotter& form = form_;
    engineWait_.start([&form, ready] { return (form.*ready)(); }, form_.context().timing.readyToCloseLimit,
        [this, what, next](bool held) {
            // Running out of time is logged but does not stop the close: it resumes at the same
            // step, so a silent engine cannot hold the window open for good.
            if (!held)
                form_.addLogLine(QStringLiteral("close: %1 did not come in time").arg(QString::fromLatin1(what)));
            engineAnswered(next);
        });
}

// The operator's close is over once the engine has closed: the window stays, hidden and free.
void WindowLifecycle::engineAnswered(Step next)
{
    if (next == Step::Finish) {
        WindowState& state = form_.state();
        if (state.binding == shell::BindingState::Closing)
            state.binding = shell::BindingState::Free;
        // step_ is still Start here, so the next close of the reused window runs in full. Had a
        // close by code come in during the wait, pendingMode_ would differ and the unload would go
        // on below.
        if (pendingMode_ == shell::WindowOpener::kClosedByOperator)
            return;
    }
    // Must be set before unload, whose close request reads it.
    step_ = next;
    form_.unload(std::exchange(pendingMode_, shell::WindowOpener::kClosedByOperator));
}

}  // namespace devicewindow
