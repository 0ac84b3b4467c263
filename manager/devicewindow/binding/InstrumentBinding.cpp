/*
 * Binds a window to a connected instrument. openDevice opens the engine, finds the instrument's
 * configuration slot, brings names and settings of both sides together, prepares tools, view and
 * alarm pane, shows the window and joins an acquisition that is already running. The private
 * methods are steps of that sequence and share their data through form_: its state, engine, tools
 * and configuration. They rely on the order, since the engine must be open and the slot known
 * before a step reads the configuration. The configuration is saved only at the end of a
 * successful binding.
 */
#include "manager/devicewindow/binding/InstrumentBinding.h"

#include "manager/devicewindow/events/AlarmMailBlock.h"
#include "manager/devicewindow/binding/ControlValues.h"
#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/devicewindow/toolbars/LetterIcon.h"
#include "manager/devicewindow/binding/LiveStream.h"
#include "manager/devicewindow/window/SplitSurface.h"
#include "manager/devicewindow/panes/ViewScales.h"
#include "manager/shell/settings/DeviceConfigStore.h"
#include "manager/shell/settings/DeviceControlValues.h"
#include "manager/shell/ports/DeviceListPort.h"
#include "manager/shell/files/FixedText.h"
#include "manager/shell/settings/IniSettings.h"
#include "manager/shell/common/KeysOff.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/common/ProgramGlobals.h"
#include "manager/shell/windows/Twips.h"
#include "manager/shell/windows/WindowPlacement.h"
#include "platform/OleColor.h"
#include "platform/sync/PumpUntil.h"
#include "plotter/core/PlotterCore.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QScrollBar>

namespace devicewindow {

namespace {

// The model whose X name comes first is the same one that has no live stream, so a change to that
// constant also changes the order of the accelerometer names.
constexpr std::int16_t kModelWithXFirst = kModelWithoutLiveStream;
constexpr std::int16_t kBindingSecondIndex = 6;
// Used for the velocity list and the acceleration list alike.
constexpr std::int16_t kGainEntries = 4;
constexpr std::int32_t kBannerSeconds = 5;
// Shown until the next banner.
constexpr std::int32_t kBannerKept = 0;
constexpr std::int16_t kRecordingIntoMemoryState = 18;

// Message table entries.
constexpr int kAcquiring = 160;
// Each number is the first of two neighbouring entries: nameAccelerometers also reads the one
// after it, so Y takes 119 and 120 and X takes 121 and 122.
constexpr int kNameY = 119;
constexpr int kNameX = 121;

}  // namespace

// Returns 0 when the window is bound, kNoSlot when no configuration slot is found, or the engine's
// own code when Open fails. After a failure the window has not been shown by this method and no
// configuration has been saved.
std::int32_t InstrumentBinding::openDevice(std::int16_t indexPlot, const QString& serial, QString& path)
{
    WindowState& state = form_.state();
    const DeviceWindowContext& context = form_.context();
    WindowEnginePort& engine = form_.engine();
    state.isInitializing = true;
    // Clears the flag on every way out, the two early returns included. The guard needs its name:
    // an unnamed temporary would run at once and end the initialising phase before it began.
    const auto bound = qScopeGuard([&state] { state.isInitializing = false; });

    // The engine reports the instrument's state while it opens: its device-list row must be
    // keyed by then, or the report that ends the row's "Waiting" is lost.
    form_.identity().setSerialNumber(serial);
    // Filled before Open because the lookup of this instrument's row and link handle below reads
    // the same table.
    engine.getDevicesInfoLink(context.devicesInfoLink);
    const std::int32_t result = engine.Open(serial, static_cast<std::int32_t>(form_.windowHandle()));
    if (result != 0)
        return result;
    engine.setProgram(context.globals.programId, 0);
    state.isFile = false;
    state.indexPlot = indexPlot;
    state.indexInfoLink = context.findDeviceLinkIndex(serial);
    // A negative index means that the serial has no row, and the handle becomes 0. Without the
    // test, -1 cast to size_t would index far outside linkHandle.
    state.handleZelvark = state.indexInfoLink < 0
        ? 0
        : static_cast<std::int32_t>(context.devicesInfoLink.linkHandle[static_cast<std::size_t>(state.indexInfoLink)]);
    // Searches with the serial number the opened engine reports, not with the one passed in.
    state.indexDeviceConfig = context.deviceConfigs.findDeviceConfig(engine.serialNumber());
    if (state.indexDeviceConfig == -1) {
        // Open has succeeded by now, so this way out has to close the engine again; the earlier
        // return had nothing open to close.
        engine.Close();
        return kNoSlot;
    }
    form_.rebindPages();
    // A reference, not a copy: the channel names, alarm stamp and window state that later steps
    // put into it are what saveDeviceConfig writes at the end.
    shell::DeviceConfig& config = form_.deviceConfig();
    // A configuration made now knows no names: it takes the instrument's.
    if (!context.deviceConfigs.hasDefaultsOnly(state.indexDeviceConfig))
        writeNamesIfChanged(shell::fixedText(config.block2.site), shell::fixedText(config.block2.alias));
    // The engine's values are gathered after the stored names have been written to it. The other
    // way round they would be gathered while it still held the earlier names.
    context.deviceConfigs.fillDeviceConfig(state.indexDeviceConfig, controlValuesOf(engine), false);
    config.reservedText.clear();
    // Has to come before the gains, the traces and the tools take their scales from the
    // configuration.
    ViewScales::repair(config, context.log, serial);

    // Stays off while the window is being built; placeWindow switches it on once the bounds are
    // set.
    state.resizable = false;
    form_.tools().tool(QStringLiteral("ID_Alias")).setEnabled(!form_.identity().hasOption(WindowIdentity::kAliasIsSerial));
    handOverMailSettings();
    state.countAlm = 0;
    state.countAlmReady = 0;
    form_.identity().setPathFile(path);
    // The same option decides in showNames whether the folder gets the engine's part path.
    engine.setDefaultName(!form_.identity().hasOption(WindowIdentity::kShortNaming));
    form_.fullScreen(false);
    prepareTools();
    prepareView(config);
    prepareAlarmPane(config);
    nameAccelerometers(config);

    form_.clearPlot();
    form_.checkButton();
    form_.gains().setGainValue(config.block3.velocityPerDivision, config.block3.accelerationPerDivision);
    form_.gains().setAmplitudeLabels(
        config.block3.subGridDivisions, config.block3.velocityPerDivision, config.block3.accelerationPerDivision);
    form_.setTraces(static_cast<std::int16_t>(engine.channels()), config.block3.secondsPerPage, 0);
    form_.plotter().Redraw();
    // Comes before showNames and the device list update, which read the names back from the engine
    // and so show what it holds after this write.
    writeIdleNames(config);
    showNames(path);
    form_.setAlias(engine.alias());
    context.deviceList.setSite(state.windowKey, engine.site());
    context.deviceList.setAlias(state.windowKey, engine.alias());
    placeWindow(config);
    applyViewFlags(config);
    applyScales(config);

    state.pictureCounter = 1;
    form_.showWindow();
    // Lets waiting events run, so the window can paint before live traces are asked for. Handlers
    // called from here still find isInitializing set.
    platform::pumpOnce();
    takeOver();
    form_.gains().gainMoving();
    form_.updateButtonTop();
    context.deviceConfigs.saveDeviceConfig(config);
    return 0;
}

// The block is built afresh from the configuration on each call, so calling it again after a
// change of the mail settings hands over the new ones.
void InstrumentBinding::handOverMailSettings()
{
    form_.engine().setInfoAlarmToSend(alarmMailBlock(form_.deviceConfig()));
}

// The engine writes a name into an idle instrument's name block at every change: one that
// reads the same is left alone.
void InstrumentBinding::writeNamesIfChanged(const QString& site, const QString& alias)
{
    WindowEnginePort& engine = form_.engine();
    // Blanks at either end do not count as a difference: a stored "Lab  " against the engine's
    // "Lab" writes nothing. Letter case does count, and an empty stored name replaces one that is
    // not empty. The name is passed on untrimmed.
    if (site.trimmed() != engine.site().trimmed())
        engine.setSite(site);
    if (alias.trimmed() != engine.alias().trimmed())
        engine.setAlias(alias);
}

// Puts the tools into the state for an idle instrument, with saving and the trace view disabled.
// takeOver enables them afterwards if it finds an acquisition running.
void InstrumentBinding::prepareTools()
{
    shell::ToolSet& tools = form_.tools();
    // Each of the three numbers means 1 for on, 0 for off and -1 for leave as it is. So (0, 0, 1)
    // for ID_Save releases the tool, disables it and shows it.
    const auto set = [&tools](const char* key, int pressed, int enabled, int visible) {
        shell::Tool& tool = tools.tool(QString::fromLatin1(key));
        if (pressed >= 0)
            tools.setPressed(tool.key(), pressed == 1);
        if (enabled >= 0)
            tool.setEnabled(enabled == 1);
        if (visible >= 0)
            tool.setVisible(visible == 1);
    };
    {
        // Lasts until the closing brace, so tools pressed or released by code belong inside this
        // block.
        const shell::KeysOff quiet(form_.state().enableKeys, true);
        set("ID_SetAlarms", 0, -1, -1);
        set("ID_Acquire", 0, 1, -1);
        set("ID_Save", 0, 0, 1);
        set("ID_SaveOnZelvark", -1, -1, 0);
        set("ID_ExpFile", 0, 1, -1);
        set("ID_ViewTraces", 0, 0, 1);
        set("ID_GridDivision", 1, -1, -1);
        set("ID_SubGridDivision", 1, -1, -1);
        set("ID_ToolBarUpDown", 0, 1, -1);
        // The paging and time tools serve a window that shows a recording. Here they are only
        // hidden; their pressed and enabled states stay as they were.
        for (const char* key :
            {"ID_Back", "ID_Next", "ID_RelativeTime", "ID_AbsoluteTime", "ID_LengthTime", "ID_ExportFile"})
            set(key, -1, -1, 0);
        set("ID_Explorer", -1, -1, 1);
        set("ID_FileName", -1, -1, 1);
        set("ID_Site", -1, 1, -1);
    }
    form_.frame().ProgressBarImport().hide();
}

void InstrumentBinding::prepareView(const shell::DeviceConfig& config)
{
    WindowState& state = form_.state();
    const DeviceWindowContext& context = form_.context();
    // Goes first because it hides LabelInfo and switches infoLabelOn on, which would otherwise
    // undo the please-wait banner set further down.
    initForm();
    // The colour is stored signed, but the cast keeps its bits. An OLE system colour has the top
    // bit set and so reads as negative: 0x80000005 is stored as -2147483643.
    form_.plotter().setBackColor(
        platform::OleColor::toColorRef(static_cast<std::uint32_t>(config.block2.display.backgroundColour)));
    form_.tools().tool(QStringLiteral("ID_FileName")).setCaption(QStringLiteral(" "));
    form_.fillFrequencyList(form_.engine().device());
    form_.gains().initGainViewVel(kGainEntries);
    form_.gains().initGainViewAcc(kGainEntries);
    form_.gainViewVisible();
    state.pageSecondIndex = kBindingSecondIndex;
    form_.seconds().initSecond(1, state.pageSecondIndex);
    form_.setFS(context.globals.fullScaleTable);
    // An index of -1 means the label has not been made yet; a window that is bound again keeps the
    // one it has.
    if (form_.banner().infoLabelIndex == -1)
        form_.banner().initInfoLabel();
    form_.pressAllChannels();
    form_.setInfoLabel(context.messages.message(shell::MessageTable::kPleaseWait), config.block2.display.infoColour, kBannerSeconds);
    state.isCurrentTime = true;
}

void InstrumentBinding::prepareAlarmPane(shell::DeviceConfig& config)
{
    WindowEnginePort& engine = form_.engine();
    form_.state().withAlarms = true;
    form_.alarms().initAlarm();
    const auto module = static_cast<std::int16_t>(engine.moduleLinked());
    // The thresholds are read first, and maxAlarms is asked only if that worked. A failed read and
    // a count of 0 both leave the window without an alarm pane.
    const bool hasAlarms = engine.readThreshold(module) && engine.maxAlarms() != 0;
    // Stamped before splitPosition is read, so the pane is laid out with the value the stamp
    // leaves in the configuration.
    shell::DeviceConfigStore::stampAlarmPane(config, hasAlarms);
    if (hasAlarms) {
        form_.layout().setEnabledWindowAlarm(true);
        // A copy, so the call below cannot alter the stored position.
        float split = config.block3.splitPosition;
        form_.layout().setLineHorizontalValue(split);
    } else {
        form_.layout().setEnabledWindowAlarm(false);
    }
}

void InstrumentBinding::nameAccelerometers(shell::DeviceConfig& config)
{
    plotter::PlotterCore& plotter = form_.plotter();
    plotter.ClearSamples();
    plotter.DeleteLabels();
    const auto [first, second] = showAccelerometerTools();
    const shell::MessageTable& messages = form_.context().messages;
    // Slots 12 and 13 go with tool ID_X, 14 and 15 with ID_Y. On the model with X first they get
    // entries 121, 122, 119 and 120; on the others 119, 120, 121 and 122.
    config.channelNames[12] = messages.message(first);
    config.channelNames[13] = messages.message(first + 1);
    config.channelNames[14] = messages.message(second);
    config.channelNames[15] = messages.message(second + 1);
}

// Returns the first message entry for each tool, ID_X then ID_Y. The keys stand for positions:
// unless the model has X first, ID_X carries the Y name.
std::pair<int, int> InstrumentBinding::showAccelerometerTools()
{
    const shell::MessageTable& messages = form_.context().messages;
    const bool xFirst = form_.engine().device() == kModelWithXFirst;
    const int first = xFirst ? kNameX : kNameY;
    const int second = xFirst ? kNameY : kNameX;
    shell::Tool& toolX = form_.tools().tool(QStringLiteral("ID_X"));
    shell::Tool& toolY = form_.tools().tool(QStringLiteral("ID_Y"));
    toolX.action().setIcon(LetterIcon::make(messages.message(first)));
    toolX.setToolTip(messages.message(first));
    toolY.action().setIcon(LetterIcon::make(messages.message(second)));
    toolY.setToolTip(messages.message(second));
    return {first, second};
}

void InstrumentBinding::writeIdleNames(const shell::DeviceConfig& config)
{
    WindowEnginePort& engine = form_.engine();
    if (engine.acquiring())
        return;
    writeNamesIfChanged(shell::fixedText(config.block2.site),
        form_.identity().hasOption(WindowIdentity::kAliasIsSerial) ? shell::DeviceConfigStore::deviceKey(config.serial)
                                                                   : shell::fixedText(config.block2.alias));
}

void InstrumentBinding::showNames(const QString& path)
{
    WindowState& state = form_.state();
    WindowEnginePort& engine = form_.engine();
    shell::ToolSet& tools = form_.tools();
    const shell::KeysOff quiet(state.enableKeys, true);
    tools.setText(QStringLiteral("ID_Site"), engine.site().trimmed());
    tools.setText(QStringLiteral("ID_Alias"), engine.alias().trimmed());
    state.lastPath = path;
    const QString site = tools.tool(QStringLiteral("ID_Site")).text();
    // Joined without a separator, so the path must end in one: "D:/rec/" and site "Lab" give
    // "D:/rec/Lab", and a part path "A1" makes it "D:/rec/Lab/A1".
    QString folder = state.lastPath + site;
    if (!form_.identity().hasOption(WindowIdentity::kShortNaming))
        folder += u'/' + engine.partPath();
    // The folder may not exist yet; the tool tip then shows the engine's own path.
    if (!QDir(folder).exists())
        folder = engine.pathFile().trimmed();
    tools.tool(QStringLiteral("ID_Explorer")).setToolTip(folder);
}

void InstrumentBinding::placeWindow(shell::DeviceConfig& config)
{
    shell::DeviceConfigBlock2& stored = config.block2;
    stored.windowState = 0;
    // Boxes run top, left, height, width. The fitted box goes to the window only, and the stored
    // bounds keep their values here.
    const shell::TwipsBox place = shell::WindowPlacement::fitInside({stored.top, stored.left, stored.height, stored.width},
        shell::WindowPlacement::childBounds(form_.subWindow()));
    form_.setBoundsQuietly(place.top, place.left, place.height, place.width);
    form_.state().resizable = true;
}

void InstrumentBinding::applyViewFlags(const shell::DeviceConfig& config)
{
    using shell::DeviceConfig;
    // A cleared bit switches its feature off, so the window does not keep a mode from before the
    // binding.
    const std::int32_t flags = config.block3.viewFlags;
    form_.gains().setGridShow((flags & DeviceConfig::kGridShown) != 0, (flags & DeviceConfig::kSubGridShown) != 0);
    form_.fullScreen((flags & DeviceConfig::kFullScreen) != 0);
    form_.setToolBarHidden((flags & DeviceConfig::kExtraToolbarsHidden) != 0);
    {
        const shell::KeysOff quiet(form_.state().enableKeys, true);
        form_.tools().setPressed(QStringLiteral("ID_MovingTraces"), (flags & DeviceConfig::kMovingTraces) != 0);
        form_.tools().setPressed(QStringLiteral("ID_Rotate"), (flags & DeviceConfig::kRotated) != 0);
    }
    // Applied to this window alone: a click would reach every window in all-devices mode.
    form_.layout().setMovingTraces((flags & DeviceConfig::kMovingTraces) != 0);
    form_.layout().setRotate((flags & DeviceConfig::kRotated) != 0);
}

void InstrumentBinding::applyScales(const shell::DeviceConfig& config)
{
    WindowState& state = form_.state();
    form_.seconds().setSecondValue(config.block3.secondsPerPage);
    state.measureVelXdiv = config.block3.velocityPerDivision;
    state.measureAccXdiv = config.block3.accelerationPerDivision;
    // The list counts from 0 and the stored divisions from 1: 5 divisions select entry 4.
    form_.tools().setComboIndex(QStringLiteral("ID_Grid"), config.block3.subGridDivisions - 1);
}

// Joins an instrument that was acquiring before the window opened. An idle one only gets its
// banner: no timer starts and the tools stay as prepareTools left them.
void InstrumentBinding::takeOver()
{
    WindowState& state = form_.state();
    const DeviceWindowContext& context = form_.context();
    WindowEnginePort& engine = form_.engine();
    shell::ToolSet& tools = form_.tools();
    const shell::DeviceConfig& config = form_.deviceConfig();
    const std::int32_t infoColour = config.block2.display.infoColour;
    if (!engine.acquiring()) {
        form_.setInfoLabel(QStringLiteral("Ready"), infoColour, kBannerSeconds);
        return;
    }
    const bool live = sendsLiveTraces(engine.device());
    const QString acquiring = context.messages.message(kAcquiring) + QStringLiteral("...");
    if (live)
        form_.setInfoLabel(acquiring, infoColour, kBannerSeconds);
    else
        form_.setInfoLabel(acquiring + QStringLiteral(" no live traces from this model"), infoColour, kBannerKept);
    // prepareTools released this tool, so export is switched off unless the tool has been pressed
    // since.
    engine.setExportTrace(tools.tool(QStringLiteral("ID_ExpFile")).isPressed());
    // Read before the calls below change anything, so it tells what the instrument was doing when
    // it was found.
    const bool recording = engine.savingOnZelvark();
    // Live traces whether or not the instrument records: a synchronised saving goes on with
    // the live view it finds, so they are asked for first.
    if (live)
        engine.setTransmittingToDisplay(true);
    if (recording) {
        engine.setSaving(true);
        tools.tool(QStringLiteral("ID_ExpFile")).setEnabled(false);
        context.settings.applicationState = kRecordingIntoMemoryState;
    } else {
        tools.tool(QStringLiteral("ID_ExpFile")).setEnabled(true);
        const shell::KeysOff quiet(state.enableKeys, true);
        tools.setPressed(QStringLiteral("ID_Save"), false);
        tools.tool(QStringLiteral("ID_Save")).setEnabled(true);
    }
    tools.tool(QStringLiteral("ID_ViewTraces")).setEnabled(live);
    if (state.withAlarms) {
        const std::int32_t frequency = engine.frequency();
        // Seconds acquired so far: 384 samples at 256 Hz give 1.5. The cast keeps the fraction,
        // and a frequency of 0 gives 0 instead of a division by zero.
        state.alarmsCurrentTime = frequency != 0 ? static_cast<double>(engine.currentSamples()) / frequency : 0;
    }
    form_.timers().TimerSeconds.start();
    form_.pressButton();
}

void InstrumentBinding::initForm()
{
    WindowState& state = form_.state();
    WindowFrame& frame = form_.frame();
    // Resizing is held off while the parts are moved, and the caller's value is put back before
    // the single layout pass at the end.
    const bool resizable = state.resizable;
    state.resizable = false;
    WindowFrame::place(frame.PictureWindowTraces(), 0, 0, frame.scaleWidth(), frame.scaleHeight());
    frame.PictureScrollHorizontal().hide();
    frame.ScrollHorizontal().show();
    WindowFrame::place(frame.ScrollHorizontal(), 10, 0, frame.scaleWidth(), 255);
    frame.PictureInfoTrace().hide();
    frame.LabelInfo().hide();
    frame.LabelInfo().move(0, 0);
    form_.initCursorBand();
    form_.tools().tool(QStringLiteral("ID_TriggerLine")).setVisible(false);
    // Clears what an earlier binding of the same window may have left.
    state.channelThresholdVisible.fill(0);
    state.channelThresholdDelta.fill(0);
    form_.banner().infoLabelOn = true;
    state.thresholdEnabled = true;
    state.horizontalEnabled = true;
    state.movingTracesEnabled = true;
    state.rotateEnabled = true;
    state.bandHEnabled = true;
    state.bandVEnabled = true;
    state.resizable = resizable;
    form_.layout().resize();
}

}  // namespace devicewindow
