/*
 * Opens a recorded file in a device window and dresses the window for viewing it. bind first has
 * the engine open the file, then finds a configuration slot, and only then builds the view: file
 * tools, plot, alarm pane, scales, traces and scroll strip. Parts that serve a live device are set
 * up where others need them and then switched off or disabled. The steps share the window's state
 * and configuration record, so their order matters.
 */
#include "manager/devicewindow/binding/FileBinding.h"

#include "manager/devicewindow/binding/ControlValues.h"
#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/devicewindow/panes/PaneLayout.h"
#include "manager/devicewindow/panes/ViewScales.h"
#include "manager/shell/common/CommonFunctions.h"
#include "manager/shell/settings/DeviceConfigStore.h"
#include "manager/shell/common/KeysOff.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/common/ProgramGlobals.h"
#include "manager/shell/windows/Twips.h"
#include "manager/shell/browser/ModuleBrowser.h"
#include "platform/OleColor.h"
#include "platform/sync/PumpUntil.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/widget/PlotterWidget.h"

#include <QScopeGuard>
#include <QScrollBar>

namespace devicewindow {

namespace {

constexpr std::int16_t kFileSecondIndex = 6;
constexpr std::int16_t kFileGainEntries = 4;
constexpr std::int32_t kPleaseWaitSeconds = 5;
constexpr std::int32_t kFileBlankBannerSeconds = 2;
// Single bits of the value from kindOfChannels, tested separately in prepareView; a value of 48
// has both set.
constexpr std::int16_t kGpsGroup = 16;
constexpr std::int16_t kSyncGroup = 32;

// Message table entry.
constexpr int kFileDuration = 136;

}  // namespace

// Returns 0 or the code of the step that failed. The scope guard clears isInitializing on every
// way out of bind, so a failed open does not leave the window marked as initializing.
std::int32_t FileBinding::openFile(std::int16_t indexPlot, const QString& nameFile)
{
    WindowState& state = form_.state();
    state.isInitializing = true;
    const auto bound = qScopeGuard([&state] { state.isInitializing = false; });
    return bind(indexPlot, nameFile);
}

// The checks come first: until Open succeeds, nameFile is the only field of the window's state
// that has changed. A missing configuration slot is found later, when the engine has the file open
// and the state already describes a file.
std::int32_t FileBinding::bind(std::int16_t indexPlot, const QString& nameFile)
{
    WindowState& state = form_.state();
    const DeviceWindowContext& context = form_.context();
    WindowEnginePort& engine = form_.engine();
    state.nameFile = nameFile;
    if (nameFile.isEmpty())
        return kFileNotFound;
    QString folder = shell::ModuleBrowser::getFolder(nameFile);
    if (folder.isEmpty())
        return kFolderError;
    // The engine gets the folder without its last character, while reservedText and lastPath below
    // keep getFolder's result whole. The test for empty has to come before this cut.
    folder.chop(1);
    if (!engine.setFileNameTRC(folder, shell::ModuleBrowser::getFileName(nameFile)))
        return kFileError;
    const std::int32_t opened = engine.Open(nameFile, 0);
    if (opened != 0)
        return opened;
    engine.setProgram(context.globals.programId, 0);
    state.isFile = true;
    state.handleZelvark = 0;
    state.indexPlot = indexPlot;
    // While this is false, the alarm track's resizeAlarm returns without laying anything out.
    state.resizable = false;
    state.windowKey = QString::number(indexPlot);
    state.indexDeviceConfig = context.deviceConfigs.findFileConfig(nameFile);
    if (state.indexDeviceConfig == -1)
        return InstrumentBinding::kNoSlot;
    form_.rebindPages();
    context.deviceConfigs.fillDeviceConfig(state.indexDeviceConfig, controlValuesOf(engine), true);
    shell::DeviceConfig& config = form_.deviceConfig();
    config.reservedText = shell::ModuleBrowser::getFolder(nameFile);
    // Comes before the steps that lay out from these scales, which would otherwise work with the
    // values as stored.
    ViewScales::repair(config, context.log, state.windowKey);

    form_.fullScreen(false);
    showFileTools();
    form_.clearPlot();
    form_.updateChannelTools();
    form_.instrumentBinding().showAccelerometerTools();
    prepareView(config, nameFile);
    form_.setAlias(shell::ModuleBrowser::getFileName(nameFile));
    form_.instrumentBinding().placeWindow(config);
    // The alarm pane is initialised as if it were in use and switched off a few steps later by
    // switchAlarmPaneOff.
    state.withAlarms = true;
    form_.alarms().initAlarm();
    state.lastPath = shell::ModuleBrowser::getFolder(nameFile);
    form_.tools().tool(QStringLiteral("ID_Explorer")).setToolTip(state.lastPath);
    switchAlarmPaneOff();
    disableDeviceTools();
    prepareScales();
    form_.instrumentBinding().applyViewFlags(config);
    form_.setToolBarHidden(true);
    form_.instrumentBinding().applyScales(config);
    form_.gains().setGainValue(config.block3.velocityPerDivision, config.block3.accelerationPerDivision);
    showTraces(config);
    layOutScrollStrip();
    // Saved after the repair and the view setup, so the stored record holds the repaired scales.
    context.deviceConfigs.saveDeviceConfig(config);
    form_.showWindow();
    form_.update();
    return 0;
}

// Swaps the device tool bars for the tools a file needs: paging, time, length and export.
void FileBinding::showFileTools()
{
    WindowState& state = form_.state();
    shell::ToolSet& tools = form_.tools();
    {
        // The inner braces limit this guard on enableKeys to the tool changes, so it has ended by
        // the time bind goes on.
        const shell::KeysOff quiet(state.enableKeys, true);
        shell::Tool& upDown = tools.tool(QStringLiteral("ID_ToolBarUpDown"));
        tools.setPressed(upDown.key(), true);
        upDown.setEnabled(false);
        upDown.setToolTip(QStringLiteral(" "));
        tools.setToolBarVisible(QStringLiteral("ToolBarTop3"), false);
        tools.setToolBarVisible(QStringLiteral("ToolBarTop2"), false);
        tools.tool(QStringLiteral("ID_ViewTraces")).setVisible(false);
        shell::Tool& back = tools.tool(QStringLiteral("ID_Back"));
        back.setVisible(true);
        back.setEnabled(false);
        for (const char* key : {"ID_Next", "ID_RelativeTime", "ID_AbsoluteTime", "ID_LengthTime"})
            tools.tool(QString::fromLatin1(key)).setVisible(true);
        form_.paging().showPositionCaptions(0);
        showLengthTool();
        tools.tool(QStringLiteral("ID_ExportFile")).setVisible(true);
    }
}

// The caption shows the recording's length alone; the tool tip puts the message table's label and
// a colon before it.
void FileBinding::showLengthTool()
{
    const QString length = shell::formatSeconds(form_.engine().totalLengthTime(), true, true);
    shell::Tool& tool = form_.tools().tool(QStringLiteral("ID_LengthTime"));
    tool.setCaption(length);
    tool.setToolTip(form_.context().messages.message(kFileDuration) + QStringLiteral(": ") + length);
}

void FileBinding::prepareView(const shell::DeviceConfig& config, const QString& nameFile)
{
    WindowState& state = form_.state();
    shell::ToolSet& tools = form_.tools();
    form_.initForm();
    // The configuration holds OLE colours, which are converted to a plain colour reference for the
    // plotter.
    form_.plotter().setBackColor(
        platform::OleColor::toColorRef(static_cast<std::uint32_t>(config.block2.display.backgroundColour)));
    tools.tool(QStringLiteral("ID_FileName")).setCaption(shell::ModuleBrowser::getFileName(nameFile));
    const std::int16_t groups = form_.engine().kindOfChannels();
    {
        const shell::KeysOff quiet(state.enableKeys);
        // The group tools are only ever pressed here, not released: a file without the bit leaves
        // the tool as it was.
        if ((groups & kGpsGroup) != 0)
            tools.setPressed(QStringLiteral("ID_G"), true);
        if ((groups & kSyncGroup) != 0)
            tools.setPressed(QStringLiteral("ID_S"), true);
    }
    // An index of -1 means the label has not been set up, so opening another file in the window
    // does not set it up twice.
    if (form_.banner().infoLabelIndex == -1)
        form_.banner().initInfoLabel();
    platform::pumpOnce();
    form_.setInfoLabel(form_.context().messages.message(shell::MessageTable::kPleaseWait),
        config.block2.display.infoColour, kPleaseWaitSeconds);
    state.isCurrentTime = false;
}

void FileBinding::switchAlarmPaneOff()
{
    WindowState& state = form_.state();
    state.withAlarms = false;
    state.pictureCounter = 1;
    form_.setEnabledWindowAlarm(false);
}

// checkButton takes its branch for a running transfer: the device tools go off and the channel
// tools keep what updateChannelTools gave them.
void FileBinding::disableDeviceTools()
{
    WindowState& state = form_.state();
    state.downloading = true;
    form_.checkButton();
    // Cleared straight after checkButton, because the alarm track's mail count reads the same flag
    // and skips alarms while it is set.
    state.downloading = false;
    form_.tools().tool(QStringLiteral("ID_Import")).setEnabled(false);
}

// Fills the gain lists before reading the selected scales into the state, so the state matches the
// lists built for a file.
void FileBinding::prepareScales()
{
    WindowState& state = form_.state();
    form_.gains().initGainViewVel(kFileGainEntries);
    form_.gains().initGainViewAcc(kFileGainEntries);
    form_.gainViewVisible();
    state.measureVelXdiv = form_.gains().selectedVelScale();
    state.measureAccXdiv = form_.gains().selectedAccScale();
    state.pageSecondIndex = kFileSecondIndex;
    form_.seconds().initSecond(1, state.pageSecondIndex);
    form_.setFS(form_.context().globals.fullScaleTable);
}

void FileBinding::showTraces(const shell::DeviceConfig& config)
{
    const shell::DeviceConfigBlock3& view = config.block3;
    form_.setTraces(static_cast<std::int16_t>(form_.engine().channels()), view.secondsPerPage, 0);
    form_.gains().setAmplitudeLabels(view.subGridDivisions, view.velocityPerDivision, view.accelerationPerDivision);
    form_.plotter().Redraw();
    form_.gains().gainMoving();
    // An empty text for two seconds follows the please-wait message that prepareView put up.
    form_.setInfoLabel(QString(), form_.errorColour(), kFileBlankBannerSeconds);
}

// Gives the strip its height, takes the pane geometry and places the plotter, strip and bar by it.
// Current positions are read in pixels and converted, since place works in twips.
void FileBinding::layOutScrollStrip()
{
    StoredTracePaging& paging = form_.paging();
    WindowFrame& frame = form_.frame();
    // Disarmed while the bar is moved and resized, and armed again before updateScrollSubPage,
    // which runs once everything has its final place.
    paging.scrollChangeArmed = false;
    QWidget& strip = frame.PictureScrollHorizontal();
    WindowFrame::setHeight(strip, kStripHeight);
    const PaneGeometry pane = form_.layout().geometry();
    WindowFrame::setHeight(frame.PlotterTraces(), pane.plotter.height);
    WindowFrame::place(strip, shell::pixelsToTwips(strip.x()), pane.strip.top, pane.strip.width, pane.strip.height);
    QScrollBar& bar = frame.ScrollHorizontal();
    WindowFrame::place(bar, shell::pixelsToTwips(bar.x()), shell::pixelsToTwips(bar.y()), pane.scrollWidth, kScrollHeight);
    strip.show();
    paging.scrollChangeArmed = true;
    paging.updateScrollSubPage();
}

}  // namespace devicewindow
