/*
 * Applies commands from the main window to the whole set of device windows. Acquisition, naming,
 * alarm and folder commands live in helper objects that commands() builds on first use; the
 * remaining methods here walk the windows themselves through FleetWalk. Their usual pattern is to
 * change the tool with the window's keys off, so that its handler does not react, and then to call
 * the engine or window step directly. The windows, the bridge and the shared flags all come from
 * the shell context, which is asked for when needed.
 */
#include "manager/fleet/commands/ModulePlotter.h"

#include "manager/fleet/commands/FleetTools.h"

#include "manager/shell/bridge/BridgeApi.h"
#include "manager/shell/common/CommonFunctions.h"
#include "manager/shell/common/KeysOff.h"
#include "manager/shell/common/ShellContext.h"
#include "manager/shell/mainwindow/MDIFormMain.h"
#include "manager/shell/messages/MsgBox.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/tools/ToolSet.h"
#include "manager/shell/windows/WindowLookup.h"
#include "manager/shell/windows/WindowRoutines.h"

namespace fleet {

namespace {

// Indexes into the message table for the banner that setExportFileAll shows.
constexpr int kExportFile = 176;
constexpr int kEnabled = 177;
constexpr int kDisabled = 178;
constexpr std::int32_t kSavingBannerSeconds = 5;
constexpr std::int32_t kExportEnabledSeconds = 3;
constexpr std::int32_t kExportDisabledSeconds = 6;

const QString kExpFile = QStringLiteral("ID_ExpFile");

constexpr qint32 kOkBox = 1;

// After a refused recording: the instrument tool released quietly, Run through its handler.
void releaseMainRecording(shell::MDIFormMain& main)
{
    {
        // The inner block matters: it ends the keys-off period before "ID_Acquire" is released
        // below, whose handler has to run.
        const shell::KeysOff quiet(main.enableKeysFlag(), true);
        main.toolSet().setPressed(QStringLiteral("ID_SaveOnZelvark"), false);
    }
    main.toolSet().setPressed(QStringLiteral("ID_Acquire"), false, true);
}

bool isSaving(shell::DeviceWindowPort& window)
{
    return window.control().saving();
}

}  // namespace

// The context is passed as a function and not called here, so the plotter can be built before the
// context is ready.
ModulePlotter::ModulePlotter(std::function<shell::ShellContext&()> context) : context_(std::move(context)) {}

ModulePlotter::~ModulePlotter() = default;

// The helpers are built once and keep references into the context of that first call, such as the
// window list and allDevicesMode. That context must therefore outlive them, and the product name
// is a copy taken at that moment.
ModulePlotter::Commands& ModulePlotter::commands()
{
    if (!commands_) {
        shell::ShellContext& context = context_();
        const FleetWalk::Windows& windows = context.plotterWindows();
        // The braces fill each Parts struct by position, so these values must stay in the order of
        // its fields.
        commands_ = std::make_unique<Commands>(Commands{
            FleetAcquisition({windows, context.messages(), context.log(), context.prompter(), context.version().product,
                context.globals().allDevicesMode, context.timing(),
                [&context] { return context.mainFrame().isToolPressed(QStringLiteral("ID_AllWindows")); },
                [&context] { releaseMainRecording(context.mainWindow()); },
                [&context](std::int16_t state) { shell::WindowRoutines(context).setApplicationState(state); }}),
            FleetRecords({windows, context.devicesInfoLink(), context.bridge()}), FleetAlarms(windows),
            FleetDataFolder({windows, [&context](const QString& folder) { return context.settingsStore().setDataFolder(folder); },
                [&context](const QString& text) {
                    shell::MsgBox& box = context.services().msgBox();
                    box.setTypeOfMessage(kOkBox);
                    box.msgBx(text);
                }})});
    }
    return *commands_;
}

int ModulePlotter::findWindowBySerial(const QString& serial) const
{
    return shell::WindowLookup::findWindowBySerial(windows(), serial);
}

// The context is asked again on each call, so this works before commands() has built anything.
const FleetWalk::Windows& ModulePlotter::windows() const
{
    return context_().plotterWindows();
}

void ModulePlotter::forEach(WindowClass kind, const FleetWalk::Action& act, const FleetWalk::Test& admits) const
{
    FleetWalk::forEach(windows(), kind, act, admits);
}

QString ModulePlotter::message(int index) const
{
    return context_().messages().message(index);
}

// Each group has its own bit as value: 1, 2, 4 and 8 for high, low, accelerometer and trigger.
// Switching the trigger on gives its tool the value 8, and switching it off gives 0.
void ModulePlotter::setGroupAll(const QString& key, std::int32_t value, std::int32_t state) const
{
    forEach(WindowClass::IdleInstrument, [&](shell::DeviceWindowPort& window) {
        FleetWalk::withKeysOff(window, [&] {
            window.tools().setPressed(key, state != 0);
            window.tools().tool(key).setValue(state != 0 ? value : 0);
            // This comes last, once the pressed state and the value of the tool agree.
            window.checkAndSendChannels();
        });
    });
}

void ModulePlotter::setHighChannelsAll(std::int32_t state)
{
    setGroupAll(QStringLiteral("ID_High"), 1, state);
}

void ModulePlotter::setLowChannelsAll(std::int32_t state)
{
    setGroupAll(QStringLiteral("ID_Low"), 2, state);
}

void ModulePlotter::setAccelerometerChannelsAll(std::int32_t state)
{
    setGroupAll(QStringLiteral("ID_Accelerometer"), 4, state);
}

void ModulePlotter::setTriggerChannelsAll(std::int32_t state)
{
    setGroupAll(QStringLiteral("ID_Trigger"), 8, state);
}

// Only enabled flags change, so the keys stay on.
void ModulePlotter::startSavingAll()
{
    const QString wait = message(shell::MessageTable::kPleaseWait) + QStringLiteral("...");
    // Windows that are already saving fail the test at the end, so a second call does not start
    // them again or touch their tools.
    forEach(
        WindowClass::Instrument,
        [&](shell::DeviceWindowPort& window) {
            window.setInfoLabel(wait, window.infoColour(), kSavingBannerSeconds);
            window.waitForRecording();
            // The state of "ID_ExpFile" goes to two places, the engine here and the configuration
            // through copyExportChoice. Both must be written before setSaving, so that the
            // recording starts with the operator's choice.
            window.control().setExportTrace(FleetTools::isPressed(window, kExpFile));
            FleetTools::setEnabled(window, {"ID_Acquire", "ID_Save", "ID_ExpFile", "ID_ViewTraces"}, false);
            window.startAlarms();
            window.startTimerSecond();
            FleetTools::copyExportChoice(window);
            window.control().setSaving(true);
        },
        [](shell::DeviceWindowPort& window) { return window.control().acquiring() && !isSaving(window); });
}

// The tool's state reaches the engine and the configuration when saving starts.
void ModulePlotter::setExportFileAll(bool on)
{
    const QString text = message(kExportFile) + QStringLiteral(": ") + message(on ? kEnabled : kDisabled);
    const std::int32_t seconds = on ? kExportEnabledSeconds : kExportDisabledSeconds;
    forEach(
        WindowClass::Instrument,
        [&](shell::DeviceWindowPort& window) {
            FleetWalk::withKeysOff(window, [&] {
                window.tools().setPressed(kExpFile, on);
                window.setInfoLabel(text, window.infoColour(), seconds);
            });
        },
        [](shell::DeviceWindowPort& window) { return !isSaving(window); });
}

// Site lists differ from instrument to instrument: a window without that site keeps its own.
void ModulePlotter::setSiteNumberAll(std::int32_t site)
{
    const QString list = QStringLiteral("ID_SiteNumber");
    forEach(
        WindowClass::IdleInstrument,
        [&](shell::DeviceWindowPort& window) {
            FleetWalk::withKeysOff(window, [&] {
                window.tools().tool(QStringLiteral("ID_ImportSiteNumber")).setCaption(QString::number(site));
                window.tools().setComboIndex(list, site - 1);
                window.control().setSiteNumber(site);
            });
        },
        [&](shell::DeviceWindowPort& window) { return window.tools().tool(list).entries().size() >= site; });
}

// Rate lists differ from model to model: a window whose list is shorter keeps its rate.
void ModulePlotter::setFrequencyAll(std::int32_t index)
{
    const QString list = QStringLiteral("ID_Freq");
    forEach(
        WindowClass::IdleInstrument,
        [&](shell::DeviceWindowPort& window) {
            FleetWalk::withKeysOff(window, [&] {
                // The entry must be selected before its text is read, since the rate sent to the
                // engine is the number at the start of that text. The same index can therefore
                // mean a different rate on another model.
                window.tools().setComboIndex(list, index);
                // An entry such as "512 Hz".
                const double rate = shell::leadingValue(window.tools().tool(list).text());
                window.control().setFrequency(static_cast<std::int32_t>(rate));
            });
        },
        [&](shell::DeviceWindowPort& window) { return window.tools().tool(list).entries().size() > index; });
}

void ModulePlotter::setDurationAll(std::int32_t seconds)
{
    forEach(WindowClass::IdleInstrument, [&](shell::DeviceWindowPort& window) {
        FleetWalk::withKeysOff(window, [&] {
            window.setDuration(seconds);
            window.setIDDuration(true);
        });
    });
}

// Only a state of 1 hides the toolbar; any other value shows it, unlike the channel commands,
// where every non-zero state counts as on.
void ModulePlotter::setToolBarHiddenAll(std::int32_t state)
{
    forEach(WindowClass::Instrument, [&](shell::DeviceWindowPort& window) { window.setToolBarHidden(state == 1); });
}

void ModulePlotter::setChannelButtonAll(const QString& key, std::int32_t kind, std::int32_t state)
{
    forEach(WindowClass::InUse, [&](shell::DeviceWindowPort& window) {
        // Only the press is made with the keys off; setIDChannel then runs once, called directly,
        // with the keys back on.
        FleetWalk::withKeysOff(window, [&] { window.tools().setPressed(key, state != 0); });
        window.setIDChannel(key, kind);
    });
}

void ModulePlotter::setFullScreenAll(bool full)
{
    forEach(WindowClass::InUse, [&](shell::DeviceWindowPort& window) { window.fullScreen(full); });
}

// Each window steps its own list with the keys on: its combo handler applies the new entry,
// on its local path because the mode is off meanwhile.
void ModulePlotter::setUpDownAll(const QString& key, std::int32_t step)
{
    bool& allDevicesMode = context_().globals().allDevicesMode;
    forEach(WindowClass::InUse, [&](shell::DeviceWindowPort& window) {
        allDevicesMode = false;
        window.setUpDown(key, step);
        allDevicesMode = true;
    });
}

// The apply argument is the window method that carries out the choice. The list moves with the
// keys off, because its handler would otherwise respond to the change as well as the direct call
// that follows.
void ModulePlotter::setViewListAll(
    const QString& key, std::int32_t index, void (shell::DeviceWindowPort::*apply)(std::int32_t)) const
{
    forEach(WindowClass::InUse, [&](shell::DeviceWindowPort& window) {
        FleetWalk::withKeysOff(window, [&] { window.tools().setComboIndex(key, index); });
        (window.*apply)(index);
    });
}

void ModulePlotter::setSecondAll(std::int32_t index)
{
    setViewListAll(QStringLiteral("ID_Second"), index, &shell::DeviceWindowPort::setIDSecond);
}

void ModulePlotter::setGainViewVelAll(std::int32_t index)
{
    setViewListAll(QStringLiteral("ID_GainViewVel"), index, &shell::DeviceWindowPort::setIDGainViewVel);
}

void ModulePlotter::setGainViewAccAll(std::int32_t index)
{
    setViewListAll(QStringLiteral("ID_GainViewAcc"), index, &shell::DeviceWindowPort::setIDGainViewAcc);
}

void ModulePlotter::setGridAll(std::int32_t index)
{
    setViewListAll(QStringLiteral("ID_Grid"), index, &shell::DeviceWindowPort::setIDGrid);
}

// The same two steps as setViewListAll, for a tool that is pressed or released instead of a list.
void ModulePlotter::setViewSwitchAll(const QString& key, bool on, void (shell::DeviceWindowPort::*apply)(bool)) const
{
    forEach(WindowClass::InUse, [&](shell::DeviceWindowPort& window) {
        FleetWalk::withKeysOff(window, [&] { window.tools().setPressed(key, on); });
        (window.*apply)(on);
    });
}

void ModulePlotter::setRotateAll(bool vertical)
{
    setViewSwitchAll(QStringLiteral("ID_Rotate"), vertical, &shell::DeviceWindowPort::setRotate);
}

void ModulePlotter::setMovingTracesAll(bool panning)
{
    setViewSwitchAll(QStringLiteral("ID_MovingTraces"), panning, &shell::DeviceWindowPort::setMovingTraces);
}

void ModulePlotter::setHorizontalAll(float& value)
{
    forEach(WindowClass::InUse, [&](shell::DeviceWindowPort& window) { window.setHorizontal(value); });
}

void ModulePlotter::setGridShowAll(bool grid, bool subGrid)
{
    forEach(WindowClass::InUse, [&](shell::DeviceWindowPort& window) { window.setGridShow(grid, subGrid); });
}

void ModulePlotter::snapshotAll()
{
    forEach(WindowClass::InUse, [](shell::DeviceWindowPort& window) { window.Snapshot(); });
}

void ModulePlotter::presentTimeAll()
{
    forEach(WindowClass::InUse, [](shell::DeviceWindowPort& window) { window.presentTime(); });
}

// Stepping through views is for file windows only; instrument windows are not in this class.
void ModulePlotter::backViewAll()
{
    forEach(WindowClass::File, [](shell::DeviceWindowPort& window) { window.backView(); });
}

void ModulePlotter::nextViewAll()
{
    forEach(WindowClass::File, [](shell::DeviceWindowPort& window) { window.nextView(); });
}

// The tools come back when the bridge reports the clocks set.
void ModulePlotter::setClockAll()
{
    // The tools are disabled before the request goes out, so that a quick answer from the bridge
    // cannot be overtaken by the disabling. The bridge gets one request for all instruments, not
    // one per window.
    forEach(WindowClass::IdleInstrument,
        [](shell::DeviceWindowPort& window) { window.tools().tool(QStringLiteral("ID_SetClock")).setEnabled(false); });
    context_().bridge().setLocalTimeAll();
}

}  // namespace fleet
