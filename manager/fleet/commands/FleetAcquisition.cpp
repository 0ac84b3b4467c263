/*
 * Runs acquisition, recording and download on the device windows, for one window named by its
 * serial number or for the whole set when the key is empty. An empty key walks the instrument
 * windows and, except in startSavingOnFile, calls the same command again with each serial. The
 * work itself goes to the window's engine through control(), with the window's tools, captions and
 * timers changed around it. Starting a radio instrument that has an alarm pane also waits for the
 * engine to report its recording. The allDevicesMode flag is shared by reference with the rest of
 * the program, so a change to it here is seen there at once.
 */
#include "manager/fleet/commands/FleetAcquisition.h"

#include "manager/fleet/commands/FleetTools.h"
#include "manager/fleet/commands/FleetWalk.h"
#include "manager/shell/common/ShellTiming.h"
#include "manager/shell/log/LogSink.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/messages/Prompter.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/tools/ToolSet.h"
#include "manager/shell/windows/WindowLookup.h"
#include "platform/sync/PumpUntil.h"

#include <algorithm>
#include <array>

namespace fleet {

namespace {

// Message indexes for the caption of "ID_Acquire", which names what the next press does: kStop
// while acquiring, kRun once stopped.
constexpr int kRun = 24;
constexpr int kStop = 25;
constexpr int kUnequalisedRate = 173;
constexpr std::int32_t kStartBannerSeconds = 5;
constexpr std::int16_t kAcquiringState = 18;
constexpr std::int16_t kStoppedState = 17;
constexpr int kAlarmChannels = 6;
// The first three alarm channels are the high-gain group.
constexpr int kHighChannels = 3;
// resetAlarmPane compares with this value exactly: a divider at 1.0 moves to 0.7, while one left
// at 0.5 stays there.
constexpr float kFullSplit = 1.0F;
constexpr float kStartSplit = 0.7F;
// The download abort that stops the instrument's side too; 3 aborts whatever transfer runs.
constexpr std::int32_t kAbortDownload = 1;
constexpr std::int32_t kAbortTransfer = 3;
// The link codes after which no recording start will be reported: error, ready, open.
constexpr std::array<std::int32_t, 3> kStartEnded{1, 2, 3};

bool isAcquiring(shell::DeviceWindowPort& window)
{
    return window.control().acquiring();
}

}  // namespace

// The pointer is borrowed from the window list, which keeps ownership. A negative slot means that
// no window has the key, and it must be caught before the cast to an unsigned index.
shell::DeviceWindowPort* FleetAcquisition::find(const QString& key) const
{
    const FleetWalk::Windows& windows = parts_.windows;
    const int slot = shell::WindowLookup::findWindowBySerial(windows, key);
    return slot < 0 ? nullptr : windows.at(static_cast<std::size_t>(slot)).get();
}

// The command receives the serial number, not the window, and looks the window up again itself.
// The serial must not be empty: commands that test the key first would take it as another request
// for the whole walk.
void FleetAcquisition::forEachInstrument(const std::function<void(const QString& key)>& command,
    const std::function<bool(shell::DeviceWindowPort&)>& admits) const
{
    FleetWalk::forEach(
        parts_.windows, WindowClass::Instrument,
        [&](shell::DeviceWindowPort& window) { command(window.getSerialNumber()); }, admits);
}

QString FleetAcquisition::message(int index) const
{
    return parts_.messages.message(index);
}

// A key that matches no window is ignored without a log entry, unlike in startDownload.
void FleetAcquisition::setAcquisition(const QString& key, bool start)
{
    if (key.isEmpty()) {
        forEachInstrument([&](const QString& each) { setAcquisition(each, start); });
        return;
    }
    shell::DeviceWindowPort* window = find(key);
    if (!window)
        return;
    if (start)
        this->start(*window);
    else
        stop(*window);
}

// A radio instrument is started through module 1 only, which starts the others.
void FleetAcquisition::start(shell::DeviceWindowPort& window)
{
    shell::ShellEnginePort& engine = window.control();
    // A second start while acquiring changes nothing. A radio instrument linked as module 2
    // returns here, while one that is not a radio goes on whatever its module number is.
    if (engine.acquiring() || (engine.radio() && engine.moduleLinked() != 1))
        return;
    window.setInfoLabel(message(shell::MessageTable::kPleaseWait), window.infoColour(), kStartBannerSeconds);
    FleetTools::setEnabled(window, {"ID_Radio"}, false);
    window.tools().tool(QStringLiteral("ID_Acquire")).setCaption(message(kStop));
    // The alias goes from the tool to the engine and is then read back, so the window and its
    // title show what the engine holds.
    engine.setAlias(window.tools().tool(QStringLiteral("ID_Alias")).text());
    window.setAlias(engine.alias());
    window.setCaption(window.getAlias().trimmed());
    // Old samples, the alarm pane and the trace positions are reset before the engine is set
    // acquiring, so that the new run begins on an empty display.
    window.clearSamples();
    if (window.members().withAlarms)
        resetAlarmPane(window);
    window.setTraces(0, 0, 0);
    window.startTimerSecond();
    engine.setAcquiring(true);
    // The wait comes after setAcquiring because it is the started engine that reports the
    // recording. The application state below is set whether or not the recording began.
    if (window.members().withAlarms && engine.radio())
        waitForSavingOnZelvark(window);
    parts_.setApplicationState(kAcquiringState);
}

// An engine without alarm levels gets its pane disabled and nothing else. Otherwise the groups are
// pressed and the old alarms unloaded before the pane is laid out, enabled and started.
void FleetAcquisition::resetAlarmPane(shell::DeviceWindowPort& window)
{
    if (window.control().maxAlarms() == 0) {
        window.setEnabledWindowAlarm(false);
        return;
    }
    pressAlarmGroups(window);
    window.unloadAllAlarms();
    window.resetCurrentTimeLine();
    window.setLegendCaption(QString());
    window.resizeAlarm();
    // This is a reference, so the new split is written into the window's members.
    float& split = window.members().lineHorizontalValue;
    if (split == kFullSplit)
        split = kStartSplit;
    window.setEnabledWindowAlarm(true);
    window.startAlarms();
}

// With the mode off, each press takes the window's local path instead of a broadcast.
void FleetAcquisition::pressAlarmGroups(shell::DeviceWindowPort& window)
{
    bool& allDevicesMode = parts_.allDevicesMode;
    // The flag is saved by value because allDevicesMode above is a reference to the shared one. It
    // has to be put back after the loop, or later tool presses elsewhere would stay local.
    const bool mode = allDevicesMode;
    const auto module = static_cast<std::int16_t>(window.control().moduleLinked());
    // Channels 0 to 2 press "ID_High" and 3 to 5 press "ID_Low", once per active channel: with 0,
    // 1 and 4 active the presses are High, High, Low. The counter text is reset for inactive
    // channels too.
    for (int channel = 0; channel < kAlarmChannels; ++channel) {
        window.setAlarmCounters(channel, QStringLiteral("0"));
        if (window.control().getAlarmActiveChannel(module, static_cast<std::int16_t>(channel))) {
            allDevicesMode = false;
            const QString group = channel < kHighChannels ? QStringLiteral("ID_High") : QStringLiteral("ID_Low");
            window.setToolPressed(group, true, true);
        }
    }
    allDevicesMode = mode;
}

// Bounded: an instrument that never reports must not hold the program.
void FleetAcquisition::waitForSavingOnZelvark(shell::DeviceWindowPort& window)
{
    shell::ShellEnginePort& engine = window.control();
    std::int32_t ended = 0;
    // The callback writes to a local variable by reference, so it must be removed before this
    // method returns; the empty watcher set after the wait does that.
    window.watchStatusChange([&ended](std::int32_t statusLink) {
        if (std::ranges::find(kStartEnded, statusLink) != kStartEnded.end())
            ended = statusLink;
    });
    // The wait ends on any of three events: the recording has started, the link has reported an
    // ending code, or the window has left the instrument class. A false result means that the time
    // ran out first.
    const bool started = platform::pumpUntil(
        [&] { return engine.savingOnZelvark() || ended != 0 || !FleetWalk::belongs(window, WindowClass::Instrument); },
        parts_.timing.savingOnZelvarkWait);
    window.watchStatusChange({});
    // The engine is asked again because a true result also covers the two failures. A recording
    // that did start wins even if an ending code arrived as well.
    if (started && engine.savingOnZelvark()) {
        engine.setSavingOnZelvark(true);
        return;
    }
    // The order matters: an ending code is the most exact reason, so it is tested first. A wait
    // that ended without a code or a recording is put down to the closed window.
    const QString why = ended != 0            ? QStringLiteral("the engine reported state %1").arg(ended)
                        : started             ? QStringLiteral("the window was closed")
                                              : QStringLiteral("no report in time");
    parts_.log.addLogLine(
        window.getSerialNumber() + QStringLiteral(": recording on the instrument not started (") + why + u')');
}

// A radio module other than 1 keeps acquiring: module 1 stops the network.
void FleetAcquisition::stop(shell::DeviceWindowPort& window)
{
    shell::ShellEnginePort& engine = window.control();
    if (window.members().downloading)
        engine.aborting(kAbortTransfer);
    // With module 2 linked and three modules active, the engine and the seconds timer keep
    // running; with module 2 as the single active one, both stop. The tools below are reset either
    // way.
    if (engine.moduleLinked() == 1 || engine.activeModules() == 1) {
        engine.setAcquiring(false);
        window.stopTimerSeconds();
    }
    // The keys are off so that releasing "ID_Save" and "ID_ViewTraces" is not handled as if the
    // operator had pressed them.
    FleetWalk::withKeysOff(window, [&] {
        shell::ToolSet& tools = window.tools();
        tools.setPressed(QStringLiteral("ID_Save"), false);
        FleetTools::setEnabled(window, {"ID_Save"}, false);
        FleetTools::setEnabled(window, {"ID_ExpFile"}, true);
        tools.setPressed(QStringLiteral("ID_ViewTraces"), false);
        FleetTools::setEnabled(window, {"ID_ViewTraces"}, false);
        tools.tool(QStringLiteral("ID_Acquire")).setCaption(message(kRun));
        FleetTools::setEnabled(window, {"ID_SetAlarms", "ID_Radio"}, true);
    });
    parts_.setApplicationState(kStoppedState);
}

// The empty key reaches acquiring instruments only; a window named by its key is not tested for
// that.
void FleetAcquisition::startSavingOnDevice(const QString& key, bool on, bool noWarning)
{
    if (key.isEmpty()) {
        forEachInstrument([&](const QString& each) { startSavingOnDevice(each, on, false); }, isAcquiring);
        return;
    }
    shell::DeviceWindowPort* window = find(key);
    if (!window || refusesUnequalisedRate(*window, noWarning))
        return;
    saveOnDevice(*window, on);
}

// The equalisation takes recordings at 128 and 512 Hz only.
bool FleetAcquisition::refusesUnequalisedRate(shell::DeviceWindowPort& window, bool noWarning)
{
    const std::int32_t rate = window.control().frequency();
    if (rate == 512 || rate == 128 || parts_.allWindowsPressed() || noWarning)
        return false;
    const auto answer = parts_.prompter.ask(
        shell::Prompter::Icon::Warning, parts_.product, message(kUnequalisedRate), shell::Prompter::Buttons::YesNo);
    if (answer == shell::Prompter::Answer::Yes)
        return false;
    parts_.releaseMainRecording();
    return true;
}

// The tools are disabled before the engine gets the order, so the operator cannot stop acquisition
// or ask for the recording again in between.
void FleetAcquisition::saveOnDevice(shell::DeviceWindowPort& window, bool on)
{
    FleetTools::setEnabled(window, {"ID_Acquire", "ID_SaveOnZelvark", "ID_ViewTraces"}, false);
    if (window.members().withAlarms)
        window.startAlarms();
    window.control().setSavingOnZelvark(on);
}

void FleetAcquisition::setTransmittingToDisplay(const QString& key, bool on)
{
    if (key.isEmpty()) {
        forEachInstrument([&](const QString& each) { setTransmittingToDisplay(each, on); });
        return;
    }
    shell::DeviceWindowPort* window = find(key);
    if (!window)
        return;
    // Samples from before the pause are dropped first, so that they do not run into the new ones
    // on the display.
    if (on)
        window->clearSamples();
    window->control().setTransmittingToDisplay(on);
    if (on && window->isPanning())
        window->timerLabelVisible(false);
}

// The all-devices form changes no tool: the windows' own saving steps do.
void FleetAcquisition::startSavingOnFile(const QString& key, bool on)
{
    if (key.isEmpty()) {
        // The walk acts on the window directly instead of calling back with its key, because the
        // keyed path below would disable the tools.
        FleetWalk::forEach(
            parts_.windows, WindowClass::Instrument,
            [&](shell::DeviceWindowPort& window) {
                window.control().setSavingOnFile(on);
                FleetTools::copyExportChoice(window);
            },
            isAcquiring);
        return;
    }
    shell::DeviceWindowPort* window = find(key);
    if (!window)
        return;
    FleetTools::setEnabled(*window, {"ID_Acquire", "ID_SaveOnFile", "ID_ViewTraces"}, false);
    window->control().setSavingOnFile(on);
    FleetTools::copyExportChoice(*window);
}

// The lookup comes before the test for an empty key, so the walk starts only when the empty key
// itself matches no window. numFile must fit in 16 bits, and it plays no part when start is false.
void FleetAcquisition::startDownload(const QString& key, bool start, std::int32_t numFile)
{
    if (shell::DeviceWindowPort* window = find(key)) {
        if (start)
            window->control().startDownload(static_cast<std::int16_t>(numFile));
        else
            window->control().aborting(kAbortDownload);
        return;
    }
    if (key.isEmpty()) {
        forEachInstrument([&](const QString& each) { startDownload(each, start, numFile); });
        return;
    }
    parts_.log.addLogLine(QStringLiteral("Download for %1 ignored: no window shows it").arg(key.trimmed()));
}

// An empty key is not spread over the windows here, and a key without a window is ignored. Only
// the low 16 bits of the mask reach the engine.
void FleetAcquisition::setKindOfChannels(const QString& key, std::int32_t mask)
{
    if (shell::DeviceWindowPort* window = find(key))
        window->control().setKindOfChannels(static_cast<std::int16_t>(mask));
}

}  // namespace fleet
