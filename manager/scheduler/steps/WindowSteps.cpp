#include "manager/scheduler/steps/WindowSteps.h"

#include "manager/scheduler/ModuleSchedule.h"
#include "manager/scheduler/steps/EndWatch.h"
#include "manager/scheduler/steps/PlannedRuns.h"
#include "manager/scheduler/steps/ScheduleWait.h"
#include "manager/scheduler/steps/StepNeighbours.h"
#include "manager/shell/bridge/BridgeApi.h"
#include "manager/shell/browser/ModuleBrowser.h"
#include "manager/shell/log/LogSink.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/ports/DeviceListPort.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/ports/FleetPort.h"
#include "manager/shell/ports/ShellEnginePort.h"
#include "manager/shell/windows/WindowOpener.h"
#include "platform/paths/PathPart.h"
#include "platform/sync/PumpUntil.h"
#include "platform/time/Clock.h"
#include "shared/ScheduleFlags.h"
#include "shared/ScheduleSteps.h"

#include <QDateTime>

namespace scheduler {

namespace {

namespace F = shared::ScheduleFlags;

constexpr std::int32_t kPleaseWaitSeconds = 5;
constexpr qint64 kMsPerMinute = 60'000;
constexpr qint64 kSecondsPerMinute = 60;
// The longest duration the instrument times; the engine cuts a longer one to it.
constexpr qint64 kMostMinutes = 1'200;
const QString kExportTool = QStringLiteral("ID_ExpFile");
const QString kSetClockTool = QStringLiteral("ID_SetClock");

}  // namespace

const QString WindowSteps::kSaveTool = QStringLiteral("ID_Save");

WindowSteps::WindowSteps(Parts parts) : parts_(std::move(parts)) {}

shell::DeviceWindowPort* WindowSteps::findWindow(const QString& serial) const
{
    const int index = shell::WindowLookup::findWindowBySerial(parts_.neighbours.windows, serial);
    return index < 0 ? nullptr : parts_.neighbours.windows[static_cast<std::size_t>(index)].get();
}

void WindowSteps::open(QString serial)
{
    shell::DeviceWindowPort* window = findWindow(serial);
    if (!window && parts_.neighbours.opener.openWindow(serial, false, true) == 0) {
        // The list numbers its rows without gaps: the serial finds the instrument's own row.
        if (const std::int32_t row = parts_.neighbours.deviceList.getIndexFromLink(serial); row > 0)
            parts_.neighbours.deviceList.selectSingleRow(row, true);
        window = findWindow(serial);
    }
    if (!window)
        return;
    window->showWindow();
    window->focusWindow();
}

void WindowSteps::savingOnZelvark(int slot, shell::DeviceWindowPort* window)
{
    const ScheduleEntry& entry = parts_.module.entry(slot);
    parts_.log.addLogLine(QStringLiteral("SCHEDULE_SAVING_ON_ZELVARK: ") + entry.serial);
    parts_.neighbours.fleet.startSavingOnDevice(entry.serial, true, true);
    if (!window || !entry.has(F::kCloseWhileRecording))
        return;
    awaitReport(*window, slot, shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK);
    parts_.bridge.readyToNextTimer(slot);
}

int WindowSteps::exportTrace(int slot, shell::DeviceWindowPort& window)
{
    const ScheduleEntry& entry = parts_.module.entry(slot);
    if (!entry.has(F::kRecordOnFile))
        return exportImported(slot, window);
    configureFileExport(entry, window);
    return slot;
}

int WindowSteps::importTrace(int slot, shell::DeviceWindowPort& window)
{
    const ScheduleEntry& entry = parts_.module.entry(slot);
    const shell::ShellEnginePort& engine = window.control();
    const std::int32_t timerId = entry.timerId;
    if (!entry.has(F::kCloseWhileRecording)) {
        skipImport(slot, {});
        return slot;
    }
    if (parts_.runs.acquiredBefore(timerId)) {
        skipImport(slot, QStringLiteral(" (recorded on file: the acquisition goes on)"));
        return slot;
    }
    // Only an acquisition that the run stops ends on its own.
    if (engine.acquiring() && !parts_.runs.stops(timerId)) {
        skipImport(slot, QStringLiteral(" (still acquiring)"));
        return slot;
    }
    awaitReport(window, slot, shared::WEPM_SCHEDULE_IMPORT_TRACE);
    const QString serial = entry.serial;
    const std::int32_t site = recordedSite(timerId, engine);
    parts_.endWatch.watch(
        timerId,
        [this, serial] {
            shell::DeviceWindowPort* shown = findWindow(serial);
            return !shown || !shown->control().acquiring();
        },
        [this, serial, timerId, site](bool ended) { startImport(serial, timerId, site, ended); });
    return slot;
}

void WindowSteps::skipImport(int slot, const QString& why)
{
    parts_.log.addLogLine(QStringLiteral("SCHEDULE_IMPORT_TRACE skipped: ") + parts_.module.entry(slot).serial + why);
    parts_.bridge.readyToNextTimer(slot);
}

void WindowSteps::startImport(const QString& serial, std::int32_t timerId, std::int32_t site, bool ended)
{
    shell::DeviceWindowPort* window = findWindow(serial);
    if (window && ended) {
        parts_.neighbours.fleet.startDownload(window->getSerialNumber(), true, site);
        return;
    }
    parts_.log.addLogLine(QStringLiteral("SCHEDULE_IMPORT_TRACE skipped: ") + serial +
        (window ? QStringLiteral(" (still acquiring)") : QStringLiteral(" (no window)")));
    parts_.wait.forget(timerId);
    if (window)
        window->members().indexSchedule = -1;
    if (const int slot = parts_.module.slotOfTimer(timerId); slot >= 0)
        parts_.bridge.readyToNextTimer(slot);
}

std::int32_t WindowSteps::recordedSite(std::int32_t timerId, const shell::ShellEnginePort& engine) const
{
    if (const std::int32_t noted = parts_.runs.recordedSite(timerId); noted > 0)
        return noted;
    return engine.siteNumber() == 1 ? engine.siteNumberTotal() : engine.siteNumber() - 1;
}

int WindowSteps::durationTime(int slot, shell::DeviceWindowPort& window)
{
    parts_.log.addLogLine(QStringLiteral("WEPM_SCHEDULE_DURATION_TIME"));
    const ScheduleEntry& entry = parts_.module.entry(slot);
    const QDateTime now = parts_.runs.clock().localNow();
    shell::ShellEnginePort& engine = window.control();
    const bool acquiring = engine.acquiring();
    const QDateTime stop =
        parts_.runs.beginRun(entry, {acquiring, acquiring && (engine.savingOnZelvark() || engine.saving())});
    // A recording that runs already keeps the end it has.
    if (!recordsAlready(window))
        engine.setDuration(instrumentSeconds(acquiring, now.msecsTo(stop)), 0);
    return slot;
}

// The instrument times a recording in whole minutes, counted from the start of its acquisition
// (or of its recording into memory), and ends the acquisition then. One that already acquires
// counts from a start the program does not know, maybe longer ago than any duration: it gets no
// timed end, and the run ends the recording at the planned end. Otherwise the minutes from now
// cover the planned end, as the run starts ahead of it: the run stops the recording then, and
// the instrument's own end only stands in for a stop that never came.
std::int32_t WindowSteps::instrumentSeconds(bool acquiring, qint64 msToEnd)
{
    if (acquiring)
        return 0;
    const qint64 minutes = (msToEnd + kMsPerMinute - 1) / kMsPerMinute;
    if (minutes <= 0 || minutes > kMostMinutes)
        return 0;
    return static_cast<std::int32_t>(minutes * kSecondsPerMinute);
}

bool WindowSteps::recordsAlready(shell::DeviceWindowPort& window)
{
    const shell::ShellEnginePort& engine = window.control();
    return engine.acquiring() && (engine.saving() || engine.savingOnFile() || window.isToolPressed(kSaveTool));
}

int WindowSteps::setClock(int slot, shell::DeviceWindowPort& window)
{
    // A recording that runs already keeps the clock it is dated by.
    if (recordsAlready(window)) {
        parts_.log.addLogLine(parts_.module.entry(slot).serial + QStringLiteral(": recording already; its clock is not set"));
        parts_.bridge.readyToNextTimer(slot);
        return slot;
    }
    // One setting serves every entry whose clock step comes while it runs: a second one would
    // replace it, and the entry it was for would wait for a report that never comes.
    if (const shell::DeviceWindowMembers& members = window.members();
        members.indexSchedule >= 0 && parts_.wait.awaitsClock(members.scheduleTimerId)) {
        parts_.wait.joinClock(members.scheduleTimerId, parts_.module.entry(slot).timerId);
        return slot;
    }
    awaitReport(window, slot, shared::WEPM_SCHEDULE_SET_CLOCK);
    window.setToolEnabled(kSetClockTool, false);
    window.control().setLocalTime();
    return slot;
}

void WindowSteps::awaitReport(shell::DeviceWindowPort& window, int slot, std::int64_t step)
{
    const std::int32_t timerId = parts_.module.entry(slot).timerId;
    shell::DeviceWindowMembers& members = window.members();
    members.indexSchedule = slot;
    members.scheduleTimerId = timerId;
    parts_.wait.remember(timerId, step);
}

void WindowSteps::releaseAtOnce(shell::DeviceWindowPort& window, int slot)
{
    shell::DeviceWindowMembers& members = window.members();
    parts_.wait.forget(members.scheduleTimerId);
    members.indexSchedule = -1;
    if (slot >= 0)
        parts_.bridge.readyToNextTimer(slot);
}

void WindowSteps::configureFileExport(const ScheduleEntry& entry, shell::DeviceWindowPort& window)
{
    window.setToolPressed(kExportTool, entry.has(F::kExportTraces), false);
    window.control().setExportTrace(window.isToolPressed(kExportTool));
}

int WindowSteps::exportImported(int slot, shell::DeviceWindowPort& window)
{
    awaitReport(window, slot, shared::WEPM_SCHEDULE_EXPORT_TRACE);
    const std::int32_t timerId = window.members().scheduleTimerId;
    window.setInfoLabel(parts_.messages.message(shell::MessageTable::kPleaseWait) + QStringLiteral(" ..."), window.infoColour(),
        kPleaseWaitSeconds);
    platform::pumpOnce();
    // A step handled meanwhile may have moved or removed the entry.
    const int current = parts_.module.slotOfTimer(timerId);
    if (current < 0) {
        releaseAtOnce(window, current);
        return current;
    }
    window.members().indexSchedule = current;
    const QString name = importedExportName(window);
    if (name.isEmpty()) {
        parts_.log.addLogLine(QStringLiteral("SCHEDULE_EXPORT_TRACE skipped: ") + parts_.module.entry(current).serial +
            QStringLiteral(" (no file under ") + window.control().pathFile() + QStringLiteral(")"));
        releaseAtOnce(window, current);
        return current;
    }
    window.members().nameFile = name;
    window.control().exportTRC2DAT(name, 0, -1);
    return current;
}

QString WindowSteps::importedExportName(shell::DeviceWindowPort& window)
{
    const shell::ShellEnginePort& engine = window.control();
    const QString root = engine.pathFile();
    QString name;
    if (engine.defaultName()) {
        name = root + QStringLiteral("/Imported file/") + engine.partPath() + u'/' + engine.nameTRC();
    } else {
        const QString folder = platform::joinUnderRoot(root, {engine.site().trimmed()});
        if (folder.isEmpty() || !shell::ModuleBrowser::ensureFolder(folder))
            return {};
        name = folder + u'/' + engine.nameTRC();
    }
    return platform::isUnderRoot(root, name) ? name : QString();
}

}  // namespace scheduler
