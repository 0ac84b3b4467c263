/*
 * Turns the key of a clicked tool into the action behind it. toolClick filters the click and picks
 * one branch by key. The dialog and the recent files meet in openRecording, which also brings the
 * newly bound window forward. The state tools act on the pressed state they find, so a click must
 * arrive after that state has changed. Results go to the status bar, whose panel 2 is shared by
 * the file link and the all-devices mode.
 */
#include "manager/shell/mainwindow/MainCommands.h"

#include "manager/shell/mainwindow/AlarmFileExport.h"

#include "manager/shell/ports/AlertPort.h"
#include "manager/shell/bridge/BridgeApi.h"
#include "manager/shell/ports/DeviceListPort.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/common/KeysOff.h"
#include "manager/shell/browser/ModuleBrowser.h"
#include "manager/shell/ports/OptionsPort.h"
#include "manager/shell/ports/SchedulePort.h"
#include "manager/shell/common/ShellContext.h"
#include "manager/shell/common/ShellServices.h"
#include "manager/shell/ports/TestBenchPort.h"
#include "manager/shell/windows/WindowOpener.h"
#include "manager/shell/mainwindow/MDIFormMain.h"
#include "manager/shell/splash/FormPresentation.h"
#include "manager/shell/log/Log.h"
#include "platform/sync/PumpUntil.h"

#include <QMdiSubWindow>

#include <vector>

namespace shell {

namespace {

constexpr int kLinkOn = 89;
constexpr int kOpenTrc = 3;
constexpr int kOpenZvk = 1;

}  // namespace

// Compares whole keys, so "ID_File" is a header while "ID_File1" goes on to the recent files. It
// also keeps "ID_Window" away from the "ID_Win" prefix test in toolClick.
bool MainCommands::isMenuHeader(const QString& key)
{
    static const QStringList kHeaders{QStringLiteral("ID_Help"), QStringLiteral("ID_Window"), QStringLiteral("ID_Tools"),
        QStringLiteral("ID_Channels"), QStringLiteral("ID_File")};
    return kHeaders.contains(key);
}

void MainCommands::toolClick(const QString& key)
{
    // With the key flag off nothing runs, not even the clearing of panel 1.
    if (!window_.enableKeys() || isMenuHeader(key))
        return;
    // Cleared before the command runs, so that a text the command itself sets, as linkFromFile
    // does, stays visible.
    window_.statusBarInfo().setPanel1(QString());
    const auto& ports = context_.neighbours();
    // The first match wins. A recent file's key is the seven characters of "ID_File" and one
    // digit, hence the length of 8. A key that fits no branch does nothing beyond clearing panel
    // 1.
    if (key == u"ID_Open")
        openFile();
    else if (key.startsWith(u"ID_File") && key.size() == 8)
        openRecentFile(key);
    else if (key == u"ID_Exit")
        window_.close();
    else if (key == u"ID_ExportFile")
        exportFile();
    else if (key == u"ID_LinkFromFile")
        linkFromFile();
    else if (key == u"ID_AllWindows")
        allWindows();
    else if (key == u"ID_Link")
        link();
    else if (key == u"ID_Alert")
        alert();
    else if (key == u"ID_Test")
        ports.testBench.showAndFocus();
    else if (key == u"ID_SplitHorizontally" || key == u"ID_Cascade" || key == u"ID_TileHorizontal"
             || key == u"ID_TileVertical" || key == u"ID_ArrangeIcons")
        arrange(key);
    else if (key == u"ID_Log")
        showLog();
    else if (key == u"ID_Debug")
        debug();
    else if (key.startsWith(u"ID_Win"))
        activateWindow(key);
    else if (key == u"ID_FullScreen")
        window_.fullScreenSwitch().toggle();
    else if (key == u"ID_Options")
        ports.options.open();
    else if (key == u"ID_Schedule")
        schedule();
    else if (key == u"ID_About")
        context_.splash().showModal();
}

void MainCommands::openFile()
{
    // An empty path opens nothing. The result of the open is not looked at here; only a click on a
    // recent file acts on it.
    const QString path = showTraceFileDialog();
    if (!path.isEmpty())
        openRecording(path);
}

// The window the operator opens is the one he looks at, over a maximised one too.
std::int32_t MainCommands::openRecording(const QString& path)
{
    auto& windows = context_.plotterWindows();
    // Notes by index which windows are bound before the open, because openWindow returns a result
    // code and not the window it used.
    std::vector<bool> boundBefore;
    for (const auto& window : windows)
        boundBefore.push_back(window->members().binding == BindingState::Bound);
    const std::int32_t result = context_.neighbours().windows.openWindow(path, true, true);
    // Any result but 0 goes back to the caller before a window is moved, so the front window stays
    // as openWindow left it.
    if (result != 0)
        return result;
    // A window that was unbound before and is bound now is the one just opened: with {true, false}
    // before and {true, true} after, index 1 comes forward. The double bound keeps both lists in
    // range should their lengths differ; a window added at the end meanwhile is passed over.
    for (std::size_t i = 0; i < windows.size() && i < boundBefore.size(); ++i) {
        if (!boundBefore[i] && windows[i]->members().binding == BindingState::Bound)
            bringToFront(*windows[i]);
    }
    return result;
}

// Under a window manager the main window may not be the active one here: the file dialog or the
// waiting note had the focus, and the main window gets it back later. It then gives the keys to
// the widget it remembers, and that widget's sub-window becomes the active one again, so the
// remembered widget must be the new window's.
void MainCommands::bringToFront(DeviceWindowPort& window)
{
    window.focusWindow();
    QMdiSubWindow& sub = window.subWindow();
    sub.raise();
    // The sub-window may have no focus widget yet, or a hidden one, which cannot take the focus;
    // then the sub-window takes it itself.
    QWidget* inside = sub.focusWidget();
    (inside && inside->isVisible() ? inside : &sub)->setFocus(Qt::OtherFocusReason);
}

// Recordings go to the trace folder, so the dialog starts there.
QString MainCommands::showTraceFileDialog()
{
    return ModuleBrowser(context_.files(), context_.messages(), window_)
        .showFileDialog(kOpenTrc, context_.settings().tracePath.folder);
}

void MainCommands::openRecentFile(const QString& key)
{
    // The full path is read from the tool's tool tip, so whoever fills the recent files must put
    // it there and not only in the caption.
    const QString path = window_.tool(key).toolTip();
    // A result of 1 or more drops the entry from the list; 0 and negative results leave it.
    if (openRecording(path) >= 1)
        window_.removeLastFile(path);
}

void MainCommands::exportFile()
{
    const QString path = ModuleBrowser(context_.files(), context_.messages(), window_).showFileDialog(kOpenZvk);
    if (!path.isEmpty())
        AlarmFileExport(context_.bridge(), context_.services().msgBox()).exportFile(path);
}

// The bridge loads the file's instrument as slot 0, so that is the serial shown.
void MainCommands::linkFromFile()
{
    const QString path = showTraceFileDialog();
    if (path.isEmpty())
        return;
    BridgeApi& bridge = context_.bridge();
    // Here 0 means success. On any other value the tool is released again and both panels keep
    // what they had.
    if (bridge.linkFromFile(path) != 0) {
        window_.tool(QStringLiteral("ID_LinkFromFile")).setPressed(false);
    } else {
        window_.statusBarInfo().setPanel2(bridge.getSerialNumber(0));
        window_.statusBarInfo().setPanel1(context_.messages().message(kLinkOn) + QStringLiteral(" from file."));
    }
    // Made after success and failure alike, and only once the serial number has been read.
    bridge.linkFromFile(QString());
}

void MainCommands::allWindows()
{
    ProgramGlobals& globals = context_.globals();
    Tool& tool = window_.tool(QStringLiteral("ID_AllWindows"));
    // The mode needs at least two open windows. With one open, a pressed tool is released again,
    // the mode goes off and panel 2 is emptied.
    if (globals.openWindowCount < 2) {
        {
            // The inner block limits the key flag's change to the release of the tool; the mode
            // and the panel are set after it.
            const KeysOff quiet(window_.enableKeysFlag(), true);
            tool.setPressed(false);
        }
        globals.allDevicesMode = false;
        window_.statusBarInfo().setPanel2(QString());
        return;
    }
    globals.allDevicesMode = tool.isPressed();
    // With three windows open, pressing shows "All devices (3)". Releasing empties the panel,
    // which also removes a serial number that linkFromFile put there.
    window_.statusBarInfo().setPanel2(
        tool.isPressed() ? QStringLiteral("All devices (%1)").arg(globals.openWindowCount) : QString());
}

void MainCommands::link()
{
    DeviceListPort& list = context_.neighbours().deviceList;
    if (window_.tool(QStringLiteral("ID_Link")).isPressed()) {
        // The device list and the link from a file exclude each other, so showing the list
        // releases the other tool.
        window_.tool(QStringLiteral("ID_LinkFromFile")).setPressed(false);
        list.showAndFocus();
    } else {
        list.hide();
    }
    platform::pumpOnce();
}

// The log line for "on" is written before the alert starts and the one for "off" after it has
// stopped, so anything setAlert logs falls between the two.
void MainCommands::alert()
{
    Tool& tool = window_.tool(QStringLiteral("ID_Alert"));
    AlertPort& alertWindow = context_.neighbours().alert;
    if (tool.isPressed()) {
        tool.setTag(QStringLiteral("Press"));
        context_.log().addLogLine(QStringLiteral("Press \"ALERT\" button (on)"));
        alertWindow.setAlert(true);
    } else {
        tool.setTag(QString());
        alertWindow.setAlert(false);
        context_.log().addLogLine(QStringLiteral("Press \"ALERT\" button (off)"));
    }
}

void MainCommands::hideDialogsForArrangement()
{
    // Released, the link tool's window goes as its click takes it away.
    window_.tool(QStringLiteral("ID_Link")).setPressed(false);
    context_.neighbours().deviceList.hide();
    context_.neighbours().options.hide();
    context_.neighbours().schedule.hide();
}

void MainCommands::arrange(const QString& key)
{
    // The dialogs go first, so they are already hidden when the windows are arranged. The last
    // branch needs no key test, since toolClick passes only the five arrangement keys.
    hideDialogsForArrangement();
    if (key == u"ID_SplitHorizontally")
        window_.splitHorizontally();
    else if (key == u"ID_Cascade")
        window_.arrangeWindows(MdiArrangement::Kind::Cascade);
    else if (key == u"ID_TileHorizontal")
        window_.arrangeWindows(MdiArrangement::Kind::TileHorizontal);
    else if (key == u"ID_TileVertical")
        window_.arrangeWindows(MdiArrangement::Kind::TileVertical);
    else
        window_.arrangeWindows(MdiArrangement::Kind::ArrangeIcons);
}

// The last two characters are the window's number counted from 1: "ID_Win03" gives 3 and so index
// 2.
void MainCommands::activateWindow(const QString& key)
{
    bool valid = false;
    const int index = key.right(2).toInt(&valid) - 1;
    auto& windows = context_.plotterWindows();
    // There can be more window tools than windows, so a number past the end is an ordinary case
    // and is ignored, as is a key that does not end in a number.
    if (!valid || index < 0 || index >= static_cast<int>(windows.size()))
        return;
    DeviceWindowPort& window = *windows[static_cast<std::size_t>(index)];
    if (window.geometryTwips().state == 1)
        window.restoreWindow();
    window.focusWindow();
}

void MainCommands::showLog()
{
    context_.log().showInFront();
}

// Reaches the first window's control only, whichever window is active, and does nothing when there
// is none.
void MainCommands::debug()
{
    if (!context_.plotterWindows().empty())
        context_.plotterWindows().front()->control().debug();
}

void MainCommands::schedule()
{
    SchedulePort& scheduler = context_.neighbours().schedule;
    // Both updates come before the dialog is shown, so it appears with their results.
    scheduler.nowPrint();
    scheduler.updateSerialNumber();
    scheduler.showAndFocus();
}

}  // namespace shell
