/*
 * Opens, closes and reopens device windows, keeping the window count, the device-list record and
 * the stored configurations in step with them. An open takes the first free slot through Binding
 * to Bound, or back to Free when it fails. A close finds the slot by key, takes it through Closing
 * to Free, and is put off while a nested wait runs. The scan of stored configurations goes through
 * the same openWindow, so its windows obey the same rules. Slot state is what the lookups trust,
 * so it is set before any call that may let other work in.
 */
#include "manager/shell/windows/WindowManager.h"

#include "manager/shell/bridge/BridgeApi.h"
#include "manager/shell/ports/DeviceListPort.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/messages/MsgBox.h"
#include "manager/shell/ports/OptionsPort.h"
#include "manager/shell/ports/SetAlarmPort.h"
#include "manager/shell/common/ShellContext.h"
#include "manager/shell/files/RecordingCutShort.h"
#include "manager/shell/files/RecordingOpenFailure.h"
#include "manager/shell/windows/WindowLookup.h"
#include "manager/shell/windows/WindowRoutines.h"
#include "manager/shell/mainwindow/MDIFormMain.h"
#include "manager/shell/mainwindow/MainTools.h"
#include "platform/sync/NestedWaits.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <system_error>
#include <utility>

namespace shell {

namespace {

constexpr std::int32_t kAllInUse = -2;
// What openWindow returns for a negative window count, without trying a slot.
constexpr std::int32_t kCountBroken = -3;
// Goes back to the caller without an error message, even when showErrors is set.
constexpr std::int32_t kNoFreeWindow = -1;
constexpr std::int32_t kRefused = 5;
constexpr std::int32_t kStatusClosing = 11;
constexpr std::int32_t kStatusDelayMs = 500;
constexpr int kNoWindowOpen = 3;

// The device list's status for the instrument once its window has gone, from the control's
// link status.
std::int32_t statusAfterClose(std::int32_t statusLink, bool savingOnZelvark)
{
    // Only 8 depends on the saving state: it ends as 7 while saving and as 5 otherwise. A status
    // not named here, such as 3, is kept as it is.
    switch (statusLink) {
    case 6:
        return 7;
    case 8:
        return savingOnZelvark ? 7 : 5;
    case 12:
    case 13:
    case 14:
        return 5;
    default:
        return statusLink;
    }
}

std::int32_t viewFlags(DeviceWindowPort& window)
{
    const auto bit = [](bool on, std::int32_t value) { return on ? value : 0; };
    // The word is built from nothing at each call, so no bit of the formerly stored word survives
    // in it.
    return bit(window.control().transmittingToDisplay(), DeviceConfig::kTransmittingToDisplay)
           | bit(window.isToolPressed(QStringLiteral("ID_GridDivision")), DeviceConfig::kGridShown)
           | bit(window.isToolPressed(QStringLiteral("ID_SubGridDivision")), DeviceConfig::kSubGridShown)
           | bit(window.members().isFullScreen, DeviceConfig::kFullScreen)
           | bit(window.isToolPressed(QStringLiteral("ID_ToolBarUpDown")), DeviceConfig::kExtraToolbarsHidden)
           | bit(window.isToolPressed(QStringLiteral("ID_MovingTraces")), DeviceConfig::kMovingTraces)
           | bit(window.isToolPressed(QStringLiteral("ID_Rotate")), DeviceConfig::kRotated);
}

// Keeps busy set while a window binds; a nested open leaves it as the outer one had it.
class BusyScope {
public:
    // before_ takes the old value in the initialiser, ahead of the body. A nested scope therefore
    // reads true and puts true back, and the outermost one restores the original value, also when
    // an exception passes.
    explicit BusyScope(bool& busy) : busy_(busy), before_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = before_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& busy_;
    const bool before_;
};

}  // namespace

// Returns 0 once the window is bound, otherwise a code for the failure. showErrors decides about
// the message alone; the code is returned either way.
std::int32_t WindowManager::openWindow(const QString& serialOrPath, bool isFile, bool showErrors)
{
    const BusyScope busy(context_.globals().busy);
    // The note and the errors share one message box, so a note put up now would wipe out an error
    // the user may still be reading, for instance when several windows are opened in a row.
    if (!errorStillShown()) {
        MsgBox& box = context_.services().msgBox();
        box.setTypeOfMessage(0);
        box.msgBx(context_.messages().message(MessageTable::kPleaseWait) + QStringLiteral(" ..."));
    }
    const std::int32_t count = context_.globals().openWindowCount;
    std::int32_t result = kCountBroken;
    bool errorShown = false;
    // Compared before a slot is looked for, so a full set gets its own message with the number of
    // windows.
    if (count == ProgramGlobals::kDeviceWindows) {
        result = kAllInUse;
        if (showErrors) {
            showError(QStringLiteral("Total window: %1").arg(ProgramGlobals::kDeviceWindows));
            errorShown = true;
        }
    } else if (count >= 0) {
        result = bindFreeWindow(serialOrPath, isFile);
        // Also reached with the result of openFile or openDevice, which bindFreeWindow hands on
        // unchanged.
        if (result != 0 && result != kNoFreeWindow && showErrors) {
            showOpenError(result, serialOrPath, isFile);
            errorShown = true;
        }
    }
    // After an error the box holds that error in place of the note, and it has to stay up.
    if (!errorShown)
        closeWaitingNote();
    return result;
}

void WindowManager::showError(const QString& text)
{
    MsgBox& box = context_.services().msgBox();
    box.setTypeOfMessage(1);
    box.msgBx(text);
    // Remembered for the next openWindow, which asks errorStillShown before it uses the box.
    errorShown_ = true;
}

bool WindowManager::errorStillShown()
{
    // A visible box alone proves nothing, as it may hold the waiting note; the flag alone would
    // outlast a box that was closed. Both must hold, and the flag drops at the first call that
    // finds the box gone.
    errorShown_ = errorShown_ && context_.services().msgBox().isVisible();
    return errorShown_;
}

void WindowManager::closeWaitingNote()
{
    context_.services().msgBox().closeNote();
}

// A failure thrown by the window's binding leaves the window free and goes on to the caller.
std::int32_t WindowManager::bindFreeWindow(const QString& serialOrPath, bool isFile)
{
    const int index = firstFreeWindow();
    if (index < 0)
        return kNoFreeWindow;
    DeviceWindowPort& window = *context_.plotterWindows()[static_cast<std::size_t>(index)];
    // Shared by both ways of failing, a thrown exception and a result other than 0.
    // firstFreeWindow asks for index -1 and Free together, so both have to be put back or the slot
    // would be lost to later opens.
    const auto release = [this, &window, index] {
        window.hideWindow();
        window.members().indexPlot = -1;
        window.members().binding = BindingState::Free;
        forgetActiveWindow(index);
    };
    // Lives until the function returns or throws, so work waiting at the gate is posted after the
    // slot has reached Bound or Free, never in between.
    const BindingGate::Scope binding(gate_);
    // Set before the open call, which may let events through: an open started meanwhile passes
    // this slot over, and a close does not find it, since closing asks for Bound.
    window.members().binding = BindingState::Binding;
    const auto indexPlot = static_cast<std::int16_t>(index);
    std::int32_t result = 0;
    try {
        result = isFile ? window.openFile(indexPlot, serialOrPath)
                        : window.openDevice(indexPlot, serialOrPath, context_.settings().tracePath.folder);
    } catch (...) {
        release();
        // The exception skips the end of openWindow, where the note is otherwise closed.
        closeWaitingNote();
        throw;
    }
    if (result == 0) {
        // Comes before watch and opened, so that whatever they set off finds the window bound.
        window.members().binding = BindingState::Bound;
        places_.watch(window);
        opened(serialOrPath, isFile);
    } else {
        release();
    }
    if (!isFile)
        setDeviceOpenFlag(serialOrPath, result == 0);
    return result;
}

int WindowManager::firstFreeWindow() const
{
    const auto& windows = context_.plotterWindows();
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const DeviceWindowMembers& members = windows[i]->members();
        // The lowest free slot wins: with 0 and 2 bound, the next window goes into 1. A slot that
        // is binding or closing fails the second test.
        if (members.indexPlot == -1 && members.binding == BindingState::Free)
            return static_cast<int>(i);
    }
    return -1;
}

void WindowManager::opened(const QString& serialOrPath, bool isFile)
{
    // The counterpart of countClosed. It is raised for a successful binding alone, because
    // openWindow judges from this count whether all windows are in use.
    ++context_.globals().openWindowCount;
    context_.neighbours().options.hide();
    if (isFile)
        context_.mainWindow().addLastFile(serialOrPath);
    QString line = QStringLiteral("Open: ") + serialOrPath.trimmed();
    // A recording that was cut short gets the note after a colon in the same log line; an empty
    // note adds nothing.
    if (const QString cut = isFile ? RecordingCutShort::note(serialOrPath) : QString(); !cut.isEmpty())
        line += QStringLiteral(": ") + cut;
    context_.log().addLogLine(line);
    closeWaitingNote();
}

// Result 5 is told first, as the instrument's refusal, whatever was opened.
void WindowManager::showOpenError(std::int32_t result, const QString& serialOrPath, bool isFile)
{
    // Result 9 for the instrument "AB12  " reads "Error (#9) on AB12". The number is filled in
    // before the serial is joined on, so a percent sign in the serial is not taken for a
    // placeholder.
    QString text;
    if (result == kRefused)
        text = QStringLiteral("Select program 1 on ") + serialOrPath.trimmed() + QStringLiteral(" to open.");
    else if (isFile)
        text = RecordingOpenFailure::message(result, serialOrPath);
    else
        text = QStringLiteral("Error (#%1) on ").arg(result) + serialOrPath.trimmed();
    showError(text);
}

// The key is a slot number for a file window and a serial for an instrument. True means closed or
// accepted for later; false means that no bound window of that kind answers to the key.
bool WindowManager::closeWindow(const QString& key, int unloadMode, bool isFile)
{
    const int index = windowToClose(key, isFile);
    if (index < 0)
        return false;
    // The request is queued here with nothing changed yet: the window stays Bound and visible
    // until closePending runs, although the caller already gets true.
    if (platform::NestedWaits::inside()) {
        closeOutsideWaits({key, unloadMode, isFile});
        return true;
    }
    DeviceWindowPort& window = *context_.plotterWindows()[static_cast<std::size_t>(index)];
    DeviceWindowMembers& members = window.members();
    // Set first, so that a second close for the same key, arriving while the steps below run,
    // finds no bound window and returns false.
    members.binding = BindingState::Closing;
    window.hideWindow();
    // A running download is aborted before the traces and the alarm plot are ended.
    if (members.downloading)
        window.control().aborting(2);
    window.control().endPlotTraces();
    window.control().endPlotAlarm();
    context_.mainFrame().setToolVisible(MainTools::windowToolKey(index), false);
    // Has to precede control().Close() below, as the status shown afterwards is derived from the
    // control's link status.
    if (!isFile)
        releaseFromDeviceList(window, key, unloadMode);
    window.stopTimers();
    // An instrument's key runs into the word.
    context_.log().addLogLine(key + (isFile ? QStringLiteral(" close") : QStringLiteral("close")));
    countClosed();
    if (!isFile)
        setDeviceOpenFlag(key, false);
    // Reads the place, the pressed tools and the control's values, so it runs while the slot still
    // belongs to this window and the control has not been closed.
    storeConfiguration(window);
    // From here firstFreeWindow can hand out the slot again, which is why the count and the stored
    // record are settled beforehand.
    members.indexPlot = -1;
    members.binding = BindingState::Free;
    forgetActiveWindow(index);
    window.control().Close();
    window.redraw();
    return true;
}

void WindowManager::closeOutsideWaits(PendingClose close)
{
    pendingCloses_.push_back(std::move(close));
    // One watch serves the whole queue: a close asked for while it is active just joins the list.
    if (!pendingWatch_.active())
        pendingWatch_.start([] { return true; }, {}, [this](bool) { closePending(); });
}

// A window closed or rebound meanwhile is left as it is.
void WindowManager::closePending()
{
    // The list is taken out before the loop, since closeWindow may queue a request again and would
    // otherwise grow the vector being walked. Each request looks its window up anew.
    for (const PendingClose& close : std::exchange(pendingCloses_, {}))
        closeWindow(close.key, close.unloadMode, close.isFile);
}

void WindowManager::forgetActiveWindow(int index)
{
    std::int16_t& current = context_.globals().currentWindowIndex;
    // With window 3 current, closing window 1 changes nothing; closing window 3 leaves -1, no
    // current window.
    if (current == index)
        current = -1;
}

// A file window by its index, an instrument window by its serial; only bound windows of
// that kind count.
int WindowManager::windowToClose(const QString& key, bool isFile) const
{
    int index = -1;
    if (isFile) {
        bool valid = false;
        // The key " 2 " names slot 2. Text that is no number, a negative number or one past the
        // last slot is turned down before it can be used as an index.
        index = key.trimmed().toInt(&valid);
        if (!valid || index < 0 || index >= static_cast<int>(context_.plotterWindows().size()))
            return -1;
    } else {
        index = findWindowBySerial(key);
        if (index < 0)
            return -1;
    }
    const DeviceWindowMembers& members = context_.plotterWindows()[static_cast<std::size_t>(index)]->members();
    // The serial search looks at the binding and not at the kind, so this test keeps a recording's
    // window with the same serial from being closed as an instrument's. For a file key it is the
    // first check of the binding.
    return members.binding == BindingState::Bound && members.isFile == isFile ? index : -1;
}

// Only the operator's close and shutdown tell the device list and the threshold window.
void WindowManager::releaseFromDeviceList(DeviceWindowPort& window, const QString& serial, int unloadMode)
{
    if (unloadMode != kClosedByOperator && unloadMode != kUnloadAtShutdown)
        return;
    DeviceListPort& list = context_.neighbours().deviceList;
    SetAlarmPort& setAlarm = context_.neighbours().setAlarm;
    list.selectSingleRowFromSerial(serial, 0);
    setAlarm.hide();
    setAlarm.redraw();
    // The closing status shows at once and the final one follows after the delay: with link status
    // 12 the row reads 11, then 5 after 500 ms.
    list.setStatus(serial, kStatusClosing, QString());
    ShellEnginePort& control = window.control();
    // The final status is worked out now, before closeWindow closes the control, and merely shown
    // later.
    list.setStatusDelay(serial, statusAfterClose(control.statusLink(), control.savingOnZelvark()), kStatusDelayMs);
    list.selectSingleRowFromSerial(serial, 0);
}

// The last window gone: the e-mail timing starts over as well, whatever the window showed.
void WindowManager::countClosed()
{
    ProgramGlobals& globals = context_.globals();
    globals.openWindowCount -= 1;
    if (globals.openWindowCount > 0)
        return;
    // Without a loaded main window there is no mail timing to reset, but the shared state below is
    // still put back.
    if (MDIFormMain* main = context_.loadedMainWindow()) {
        main->TimerSendMail.stop();
        main->timerSendMailTag.clear();
        main->countEvents = 0;
        main->countEventsTotal = 0;
    }
    WindowRoutines(context_).setApplicationState(kNoWindowOpen);
    // Also lifts a count that fell below zero, which openWindow would otherwise answer with
    // kCountBroken from then on.
    globals.openWindowCount = 0;
    globals.splitWindow = -1;
    globals.lastOpenedWindow = -2;
}

// A recording open in two windows keeps its record open for the window that stays, with that
// window's state, so that it is reopened after a crash.
void WindowManager::storeConfiguration(DeviceWindowPort& window)
{
    DeviceWindowMembers& members = window.members();
    // A window without a record has nothing to store. A second call ends here too, because the
    // index is cleared at the end.
    if (members.indexDeviceConfig == -1)
        return;
    // A reference into the store's slot, so the changes below stay in memory as well as going to
    // the file.
    DeviceConfig& config = context_.deviceConfigs().slot(members.indexDeviceConfig);
    if (DeviceWindowPort* staying = otherWindowOfRecord(window)) {
        writeWindowState(*staying, config);
    } else {
        writeWindowState(window, config);
        // Tells reopenLastWindows to leave this record out at the next scan.
        config.block1.open = 0;
    }
    context_.deviceConfigs().saveDeviceConfig(config);
    // Cleared after saving; the slot number was needed until then, and a window kept attached
    // would still count as showing the record.
    members.indexDeviceConfig = -1;
}

DeviceWindowPort* WindowManager::otherWindowOfRecord(DeviceWindowPort& window) const
{
    // Must not be -1, which storeConfiguration has ruled out: otherwise any two windows without a
    // record would match each other.
    const std::int16_t record = window.members().indexDeviceConfig;
    for (const auto& other : context_.plotterWindows()) {
        const DeviceWindowMembers& members = other->members();
        if (other.get() != &window && members.binding == BindingState::Bound && members.indexDeviceConfig == record)
            return other.get();
    }
    return nullptr;
}

void WindowManager::writeWindowState(DeviceWindowPort& window, DeviceConfig& config)
{
    const DeviceWindowMembers& members = window.members();
    DeviceConfigBlock2& frame = config.block2;
    // When the settings store keeps the places itself, the frame fields in the record are left as
    // they were.
    if (!context_.settingsStore().keepsWindowPlaces()) {
        const FormGeometry place = window.geometryTwips();
        frame.top = place.top;
        frame.left = place.left;
        frame.height = place.height;
        frame.width = place.width;
        frame.windowState = place.state;
    }
    // Changes the alarm bit and no other. The file-window bit in the same word must survive, as
    // reopenFrom uses it to tell a recording from an instrument.
    frame.recordFlags = members.enabledWindowAlarm ? frame.recordFlags | DeviceConfig::kAlarmPane
                                                   : frame.recordFlags & ~DeviceConfig::kAlarmPane;
    DeviceConfigBlock3& view = config.block3;
    view.splitPosition = members.lineHorizontalValue;
    view.viewFlags = viewFlags(window);
    view.reserved4216 = 0;
    // For a recording these fields keep what the record already held, since they describe an
    // instrument's measurement.
    if (!members.isFile) {
        ShellEnginePort& control = window.control();
        view.siteNumber = static_cast<std::int16_t>(control.siteNumber());
        view.siteNumberTotal = static_cast<std::int16_t>(control.siteNumberTotal());
        view.subGridDivisions = members.subGridDivisionY;
        view.samplingFrequency = control.frequency();
        view.duration = static_cast<float>(control.duration());
    }
}

void WindowManager::setDeviceOpenFlag(const QString& serial, bool open)
{
    const int index = findDeviceLinkIndex(serial);
    // A serial the record does not list changes nothing, and the bridge is not called.
    if (index < 0)
        return;
    shared::DevicesInfoLink& record = context_.devicesInfoLink();
    // The record is packed: its fields are copied, never bound by reference.
    const auto entry = static_cast<std::size_t>(index);
    const std::uint32_t flags = record.flags[entry];
    const std::uint32_t openCount = record.openCount;
    if (open) {
        // The other bits are carried over: flags other than 0 are what marks the entry as listed
        // for findDeviceLinkIndex.
        record.flags[entry] = flags | shared::DevicesInfoLink::kFlagOpen;
        record.openCount = openCount + 1;
    } else {
        record.flags[entry] = flags & ~shared::DevicesInfoLink::kFlagOpen;
        // The count is unsigned, so taking 1 from 0 would wrap to 4294967295; it stops at 0.
        record.openCount = openCount > 0 ? openCount - 1 : 0;
    }
    // The record goes to the bridge after both the flag and the count are changed, so it never
    // receives one without the other.
    context_.bridge().setDevicesInfoLink(record);
}

int WindowManager::findDeviceLinkIndex(const QString& serial) const
{
    return WindowLookup::findDeviceLinkIndex(context_.devicesInfoLink(), serial);
}

// The device list keys an instrument by all 16 characters of the record's serial; a stored
// record may carry it padded otherwise.
QString WindowManager::listedSerial(const QString& serial) const
{
    // A stored "AB12" finds the entry whose field is AB12 and twelve NULs, and comes back with all
    // 16 characters. An unlisted serial is returned as given.
    const int position = findDeviceLinkIndex(serial);
    return position < 0 ? serial : WindowLookup::listedSerial(context_.devicesInfoLink(), position);
}

int WindowManager::findWindowBySerial(const QString& serial) const
{
    return WindowLookup::findWindowBySerial(context_.plotterWindows(), serial);
}

// Returns how many windows the stored records ask for, or -1 when the scan broke off. With
// countOnly nothing is opened and no record is changed.
int WindowManager::reopenLastWindows(bool countOnly)
{
    const QDir folder(context_.settings().configPath.folder);
    // Listed once and sorted by name before any window opens, so files written by those opens do
    // not alter the scan.
    const QStringList names
        = folder.entryList({QStringLiteral("Config *.config")}, QDir::Files | QDir::Readable, QDir::Name);
    int count = 0;
    try {
        for (const QString& name : names) {
            DeviceConfig config;
            context_.deviceConfigs().readDeviceConfig(config, folder.filePath(name));
            // Asked anew for each file, so a record that an earlier turn of the loop has opened is
            // recognised as well.
            if (config.isValid() && config.block1.open != 0 && !isShownInAWindow(config.key))
                count += reopenFrom(config, countOnly);
        }
    } catch (const std::system_error& failure) {
        // system_error derives from std::exception, so it is caught first to log its code; other
        // failures are logged with 0. Exceptions rethrown by bindFreeWindow end up here too.
        // Windows opened before the failure stay open, although the result is -1.
        context_.log().addLogLine(QStringLiteral("(%1) %2").arg(failure.code().value()).arg(QString::fromLocal8Bit(failure.what())));
        return -1;
    } catch (const std::exception& failure) {
        context_.log().addLogLine(QStringLiteral("(0) ") + QString::fromLocal8Bit(failure.what()));
        return -1;
    }
    return count;
}

// A window opened before the scan (the command line's recording) has stored its record open too.
bool WindowManager::isShownInAWindow(const QString& key) const
{
    for (const auto& window : context_.plotterWindows()) {
        const DeviceWindowMembers& members = window->members();
        // The -1 test guards the slot access after it, for a bound window that has no record.
        if (members.binding == BindingState::Bound && members.indexDeviceConfig != -1
            && context_.deviceConfigs().slot(members.indexDeviceConfig).key == key)
            return true;
    }
    return false;
}

// 1 when the record's window is to be reopened. A recording's path is its folder, as the
// record's second text holds it, and its key; without a folder the key is looked for in the
// base folder.
int WindowManager::reopenFrom(const DeviceConfig& config, bool countOnly)
{
    if ((config.block2.recordFlags & DeviceConfig::kFileWindow) == 0) {
        DeviceListPort& list = context_.neighbours().deviceList;
        const QString serial = listedSerial(config.serial);
        const std::int32_t row = list.getIndexFromLink(serial);
        // An instrument missing from the device list is not counted, and its record stays open for
        // a later scan.
        if (row == -1)
            return 0;
        if (!countOnly) {
            // Set ahead of the open, so the row shows the waiting state while the binding runs.
            list.setStatus(serial, DeviceListPort::kStatusWaiting, QString());
            list.selectSingleRow(row, true);
            if (openWindow(serial, false, false) != 0)
                notReopened(config, row, serial);
        }
        // Counted even when the open failed, so that a pass with countOnly and the real one agree
        // on the number.
        return 1;
    }
    const QString folder = config.reservedText.isEmpty() ? context_.baseFolder() : config.reservedText;
    const QString path = QDir(folder).filePath(config.key);
    const QFileInfo file(path);
    // The key has to be a bare file name: "sub/a.dat" has the file name "a.dat", differs from its
    // key and is turned down even if the file exists.
    if (config.key.isEmpty() || !file.isFile() || file.fileName() != config.key)
        return 0;
    if (!countOnly && openWindow(path, true, false) != 0)
        storeClosed(config);
    return 1;
}

// The row shows the instrument as listed again, and the record no longer asks for a window at
// every later start.
void WindowManager::notReopened(const DeviceConfig& config, std::int32_t row, const QString& serial)
{
    DeviceListPort& list = context_.neighbours().deviceList;
    list.selectSingleRow(row, false);
    // Looked up after the failed open, so the status is the one the record holds now; when the
    // entry has gone, the row's status is left alone.
    if (const int entry = findDeviceLinkIndex(serial); entry >= 0) {
        const std::uint32_t state = context_.devicesInfoLink().state[static_cast<std::size_t>(entry)];
        list.setStatus(serial, static_cast<std::int32_t>(state), QStringLiteral("-2"));
    }
    storeClosed(config);
}

void WindowManager::storeClosed(DeviceConfig config)
{
    // Works on its own copy, taken by value, so the caller's record keeps its open mark while the
    // saved one loses it.
    config.block1.open = 0;
    context_.deviceConfigs().saveDeviceConfig(config);
}

}  // namespace shell
