#include "manager/scheduler/steps/ScheduleSteps.h"

#include "manager/scheduler/EntryRanges.h"
#include "manager/scheduler/ModuleSchedule.h"
#include "manager/scheduler/ScheduleGrid.h"
#include "manager/shell/bridge/BridgeApi.h"
#include "manager/shell/log/LogSink.h"
#include "manager/shell/ports/DeviceListPort.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/ports/FleetPort.h"
#include "manager/shell/ports/ShellEnginePort.h"
#include "manager/shell/windows/WindowOpener.h"
#include "shared/ScheduleFlags.h"
#include "shared/ScheduleSteps.h"

#include <QDateTime>

#include <algorithm>
#include <chrono>
#include <memory>

namespace scheduler {

namespace {

namespace F = shared::ScheduleFlags;

// How long an import, or a restart, waits for the acquisition that its run stops to end.
constexpr std::chrono::milliseconds kAcquisitionEndLimit = std::chrono::minutes(1);
// The engine's link state of an instrument that neither acquires nor records, and the moment
// after its window's close that the device list shows the state the close left.
constexpr std::int32_t kIdleLinkState = 2;
constexpr std::int32_t kStatusAfterCloseMs = 500;
constexpr std::uint64_t kBeginWatches = 0x4245'4749;

}  // namespace

ScheduleSteps::ScheduleSteps(Parts parts)
    : parts_(std::move(parts)),
      queue_(parts_.neighbours.opener, parts_.module, [this](std::int64_t step, int slot) { handleEntryStep(step, slot); }),
      runs_(parts_.clock, parts_.timers, queue_),
      endWatch_(parts_.timers, queue_, kAcquisitionEndLimit),
      beginWatch_(parts_.timers, queue_, kAcquisitionEndLimit, kBeginWatches),
      owed_(parts_.folder, parts_.log),
      wait_(parts_.module, parts_.bridge),
      windowSteps_({parts_.module, parts_.bridge, parts_.log, parts_.messages, wait_, runs_, endWatch_, parts_.neighbours})
{
}

void ScheduleSteps::handleScheduleStep(std::int64_t step, std::int64_t slot)
{
    if (step == shared::WEPM_SCHEDULE_FULL) {
        parts_.log.addLogLine(QStringLiteral("Max schedule: ") + QString::number(slot));
        status(step, slot);
        return;
    }
    // A refused new entry has no row: its status finds none.
    if (step == shared::WEPM_SCHEDULE_EXPIRED && slot == -1)
        return;
    const std::optional<int> current = slot < 0 || slot >= kScheduleSlots
        ? std::nullopt
        : parts_.module.slotOfPostedStep(static_cast<int>(slot));
    if (!current || !parts_.module.isDataSlot(*current)) {
        parts_.log.addLogLine(QStringLiteral("Schedule: step %1 for slot %2, which has no entry").arg(step).arg(slot));
        return;
    }
    queue_.post(step, *current);
}

void ScheduleSteps::handleEntryStep(std::int64_t step, int slot)
{
    if (handleWindowStep(step, slot))
        return;
    ScheduleEntry& entry = parts_.module.entry(slot);
    shell::DeviceWindowPort* window = windowSteps_.findWindow(entry.serial);
    switch (step) {
    case shared::WEPM_SCHEDULE_SUSPENDED:
        // Not disabled here before: the bridge found no instrument of the serial at its start.
        if (!entry.has(F::kSuspended))
            parts_.log.addLogLine(QStringLiteral("Schedule: no instrument answers to serial ") +
                EntryRanges::quotedSerial(entry.serial) + QStringLiteral("; the entry is disabled"));
        entry.flags |= F::kSuspended;
        break;
    case shared::WEPM_SCHEDULE_READY:
        parts_.neighbours.releaseAllWindows();
        break;
    case shared::WEPM_SCHEDULE_OPEN: {
        // The binding lets messages be handled: the entry may move or go meanwhile.
        const std::int32_t timerId = entry.timerId;
        windowSteps_.open(entry.serial);
        if (const int current = parts_.module.slotOfTimer(timerId); current >= 0)
            status(step, current);
        return;
    }
    case shared::WEPM_SCHEDULE_CLOSE:
        if (window && entry.has(F::kCloseWhileRecording) && runs_.stopPending(entry.timerId))
            // Out of sight while the instrument records, but bound: the program ends the
            // recording at its moment through it, as the instrument times whole minutes only.
            window->hideWindow();
        else if (window)
            parts_.neighbours.opener.closeWindow(entry.serial, shell::WindowOpener::kUnloadAtShutdown, false);
        break;
    case shared::WEPM_SCHEDULE_START_ACQUIRE:
        if (window)
            parts_.neighbours.fleet.setAcquisition(entry.serial, true);
        break;
    case shared::WEPM_SCHEDULE_STOP_ACQUIRE: {
        const std::int32_t timerId = entry.timerId;
        runs_.stopAtPlannedEnd(timerId, [this, serial = entry.serial, timerId, flags = entry.flags] {
            stopRecording(serial, timerId, flags);
        });
        // A failed run keeps saying so.
        if (runs_.failed(timerId))
            return;
        break;
    }
    case shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK_AND_FILE:
    case shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK:
    case shared::WEPM_SCHEDULE_SAVING_ON_FILE:
        if (startSaving(step, slot, window))
            parts_.grid.showRecordingStart(slot, step);
        return;
    case shared::WEPM_SCHEDULE_DELETE:
        // The removal shifts the later rows: the status goes first.
        status(step, slot);
        parts_.module.removeSchedule(slot);
        return;
    default:
        break;
    }
    status(step, slot);
}

bool ScheduleSteps::handleWindowStep(std::int64_t step, int slot)
{
    using Action = int (WindowSteps::*)(int, shell::DeviceWindowPort&);
    Action action = nullptr;
    switch (step) {
    case shared::WEPM_SCHEDULE_EXPORT_TRACE:
        action = &WindowSteps::exportTrace;
        break;
    case shared::WEPM_SCHEDULE_IMPORT_TRACE:
        action = &WindowSteps::importTrace;
        break;
    case shared::WEPM_SCHEDULE_DURATION_TIME:
        action = &WindowSteps::durationTime;
        break;
    case shared::WEPM_SCHEDULE_SET_CLOCK:
        action = &WindowSteps::setClock;
        break;
    default:
        return false;
    }
    shell::DeviceWindowPort* window = windowSteps_.findWindow(parts_.module.entry(slot).serial);
    if (!window) {
        parts_.log.addLogLine(QStringLiteral("Schedule: no window shows serial ") +
            EntryRanges::quotedSerial(parts_.module.entry(slot).serial) + QStringLiteral("; the entry is disabled"));
        parts_.module.markScheduleDone(slot);
        return true;
    }
    if (const int current = (windowSteps_.*action)(slot, *window); current >= 0)
        status(step, current);
    return true;
}

void ScheduleSteps::status(std::int64_t step, std::int64_t slot)
{
    parts_.grid.updateStatusLabel(slot, step);
}

bool ScheduleSteps::startSaving(std::int64_t step, int slot, shell::DeviceWindowPort* window)
{
    const ScheduleEntry& entry = parts_.module.entry(slot);
    const QString serial = entry.serial;
    const std::int32_t timerId = entry.timerId;
    const std::uint32_t flags = entry.flags;
    // Only an acquisition records: without one the run is lost, whatever the step would show.
    const bool acquiring = window && window->control().acquiring();
    // No step of this chain stops the recording: the run stops it itself.
    const bool closesWhileRecording = step == shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK && entry.has(F::kCloseWhileRecording);
    if (acquiring && WindowSteps::recordsAlready(*window)) {
        rideFoundRecording(step, slot, *window);
        return false;
    }
    // The step's way of recording, or the Save that stands in for it, and the Saves failed before.
    std::int64_t started = step;
    const std::int32_t failedBefore = window ? window->saveFailures().count : 0;
    if (step == shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK_AND_FILE) {
        if (window)
            window->setToolPressed(WindowSteps::kSaveTool, true, true);
    } else if (closesWhileRecording && window && runs_.acquiredBefore(timerId)) {
        recordOnFileInstead(slot, *window);
        started = shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK_AND_FILE;
    } else if (step == shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK) {
        windowSteps_.savingOnZelvark(slot, window);
    } else {
        parts_.neighbours.fleet.startSavingOnFile(serial, true);
    }
    if (!acquiring) {
        failRun(timerId, serial, window ? QStringLiteral("not acquiring") : QStringLiteral("no window"));
        return false;
    }
    if (closesWhileRecording) {
        runs_.noteSite(timerId, window->control().siteNumber());
        runs_.stopAtPlannedEnd(timerId, [this, serial, timerId, flags] { stopRecording(serial, timerId, flags); });
    }
    watchBeginning(started, serial, timerId, failedBefore);
    return true;
}

void ScheduleSteps::watchBeginning(std::int64_t step, const QString& serial, std::int32_t timerId, std::int32_t failedBefore)
{
    const QDateTime end = runs_.stopMoment(timerId);
    const auto limit = end.isValid() ? std::chrono::milliseconds(std::max<qint64>(0, runs_.clock().localNow().msecsTo(end)))
                                     : kAcquisitionEndLimit;
    // Over once the run has nothing more to learn of its start.
    const auto settled = [this, step, timerId](shell::DeviceWindowPort* shown) {
        return !shown || runs_.stopped(timerId) || runs_.failed(timerId) || recordingBegun(step, *shown);
    };
    beginWatch_.watch(
        timerId,
        [this, serial, failedBefore, settled] {
            shell::DeviceWindowPort* shown = windowSteps_.findWindow(serial);
            return settled(shown) || shown->saveFailures().count > failedBefore;
        },
        [this, serial, timerId, failedBefore, settled](bool) {
            shell::DeviceWindowPort* shown = windowSteps_.findWindow(serial);
            if (settled(shown))
                return;
            const shell::DeviceWindowPort::SaveFailures failures = shown->saveFailures();
            if (failures.count > failedBefore)
                failRun(timerId, serial,
                    QStringLiteral("the recording did not begin: ") +
                        (failures.lastReason.isEmpty() ? QStringLiteral("its Save failed") : failures.lastReason));
        },
        limit);
}

// What the step's way of recording shows once it runs; the Save records both ways.
bool ScheduleSteps::recordingBegun(std::int64_t step, shell::DeviceWindowPort& window)
{
    shell::ShellEnginePort& engine = window.control();
    switch (step) {
    case shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK:
        return engine.savingOnZelvark();
    case shared::WEPM_SCHEDULE_SAVING_ON_FILE:
        return engine.savingOnFile();
    default:
        return engine.saving();
    }
}

// A recording that runs already, the operator's or another entry's, holds the run's minutes: a
// second one would cut it. The run leaves it alone and says where its minutes are; should it end
// before the run's end, the run records the rest itself.
void ScheduleSteps::rideFoundRecording(std::int64_t step, int slot, shell::DeviceWindowPort& window)
{
    const ScheduleEntry& entry = parts_.module.entry(slot);
    const QString serial = entry.serial;
    const std::int32_t timerId = entry.timerId;
    runs_.setFound(timerId, {true, true});
    // A Save just pressed names its file, and records into the instrument's memory, a moment later.
    auto inMemory = std::make_shared<bool>(window.control().savingOnZelvark());
    auto told = std::make_shared<bool>(tellMinutesIn(serial, timerId, window.control().nameTRC()));
    if (step == shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK && entry.has(F::kCloseWhileRecording)) {
        parts_.bridge.readyToNextTimer(slot);
        runs_.stopAtPlannedEnd(timerId, [this, serial, timerId, flags = entry.flags] { stopRecording(serial, timerId, flags); });
    }
    const qint64 left = std::max<qint64>(0, runs_.clock().localNow().msecsTo(runs_.stopMoment(timerId)));
    endWatch_.watch(
        timerId,
        [this, serial, timerId, told, inMemory] {
            shell::DeviceWindowPort* shown = windowSteps_.findWindow(serial);
            if (shown && !*told)
                *told = tellMinutesIn(serial, timerId, shown->control().nameTRC());
            if (shown && shown->control().savingOnZelvark())
                *inMemory = true;
            return runs_.stopped(timerId) || !shown || !WindowSteps::recordsAlready(*shown);
        },
        [this, step, serial, timerId, inMemory](bool ended) {
            if (ended && !runs_.stopped(timerId))
                recordTheRest(step, serial, timerId, *inMemory);
        },
        std::chrono::milliseconds(left));
}

bool ScheduleSteps::tellMinutesIn(const QString& serial, std::int32_t timerId, const QString& file)
{
    if (file.isEmpty())
        return false;
    parts_.log.addLogLine(serial + QStringLiteral(": recording already, into \"") + file +
        QStringLiteral("\"; the planned recording's minutes are in that file"));
    if (const int slot = parts_.module.slotOfTimer(timerId); slot >= 0)
        parts_.grid.showRecordedIn(slot, file);
    return true;
}

// A recording that ends with the program's Save ends with the acquisition: once that has ended,
// the run starts its own, unless another run owes the instrument a restart. One on file alone
// leaves the instrument acquiring, unless the acquisition ended with it.
void ScheduleSteps::recordTheRest(std::int64_t step, const QString& serial, std::int32_t timerId, bool inMemory)
{
    shell::DeviceWindowPort* window = windowSteps_.findWindow(serial);
    if (!window) {
        failRun(timerId, serial, QStringLiteral("no window"));
        return;
    }
    parts_.log.addLogLine(serial + QStringLiteral(": the recording it found ended before the planned end; the planned "
                                                  "recording records the rest into a file of its own"));
    if (!inMemory && window->control().acquiring()) {
        runs_.setFound(timerId, {true, false});
        startOwnRecording(step, serial, timerId);
        return;
    }
    endWatch_.watch(
        timerId,
        [this, serial] {
            shell::DeviceWindowPort* shown = windowSteps_.findWindow(serial);
            return !shown || !shown->control().acquiring();
        },
        [this, step, serial, timerId](bool ended) {
            const bool restartOwed = owed_.owed().contains(serial);
            if (ended && !restartOwed)
                acquireForTheRest(serial, timerId);
            runs_.setFound(timerId, {!ended || restartOwed, false});
            endWatch_.watch(
                timerId,
                [this, serial] {
                    shell::DeviceWindowPort* shown = windowSteps_.findWindow(serial);
                    return !shown || shown->control().acquiring();
                },
                [this, step, serial, timerId](bool) { startOwnRecording(step, serial, timerId); });
        });
}

// The instrument's own timed end stands in for a stop that never comes, as for a run that
// starts the acquisition at its start.
void ScheduleSteps::acquireForTheRest(const QString& serial, std::int32_t timerId)
{
    if (shell::DeviceWindowPort* window = windowSteps_.findWindow(serial)) {
        const qint64 left = runs_.clock().localNow().msecsTo(runs_.stopMoment(timerId));
        window->control().setDuration(WindowSteps::instrumentSeconds(false, left), 0);
    }
    parts_.neighbours.fleet.setAcquisition(serial, true);
}

void ScheduleSteps::startOwnRecording(std::int64_t step, const QString& serial, std::int32_t timerId)
{
    shell::DeviceWindowPort* window = windowSteps_.findWindow(serial);
    if (runs_.stopped(timerId))
        return;
    if (!window || !window->control().acquiring()) {
        failRun(timerId, serial, window ? QStringLiteral("not acquiring") : QStringLiteral("no window"));
        return;
    }
    if (step == shared::WEPM_SCHEDULE_SAVING_ON_FILE)
        parts_.neighbours.fleet.startSavingOnFile(serial, true);
    else if (step == shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK && !window->control().saving())
        parts_.neighbours.fleet.startSavingOnDevice(serial, true, true);
    else if (!WindowSteps::recordsAlready(*window))
        window->setToolPressed(WindowSteps::kSaveTool, true, true);
    if (const int slot = parts_.module.slotOfTimer(timerId); slot >= 0)
        status(step, slot);
}

// Its memory cannot be imported while the instrument goes on acquiring: the run records on file
// instead, synchronised with the instrument.
void ScheduleSteps::recordOnFileInstead(int slot, shell::DeviceWindowPort& window)
{
    const ScheduleEntry& entry = parts_.module.entry(slot);
    parts_.log.addLogLine(entry.serial + QStringLiteral(": acquiring before the planned recording, which records on file"));
    if (!WindowSteps::recordsAlready(window))
        window.setToolPressed(WindowSteps::kSaveTool, true, true);
    parts_.bridge.readyToNextTimer(slot);
}

void ScheduleSteps::stopRecording(const QString& serial, std::int32_t timerId, std::uint32_t flags)
{
    if (runs_.begun(timerId) && !runs_.failed(timerId) && !stillRecording(serial, timerId, flags))
        failRun(timerId, serial, QStringLiteral("the recording ended before its planned end"));
    if (runs_.acquiredBefore(timerId))
        endRecordingOnly(serial, timerId, flags);
    else
        parts_.neighbours.fleet.setAcquisition(serial, false);
}

// The instrument acquired before the run and goes on acquiring: the run ends what it started and
// leaves what it found. A recording the program made before the run goes on; a recording into
// memory that the run joined goes on without the run's file. One that the run started ends with
// the acquisition, as the instrument has no command that ends it alone: the acquisition starts
// again once it has ended.
void ScheduleSteps::endRecordingOnly(const QString& serial, std::int32_t timerId, std::uint32_t flags)
{
    shell::DeviceWindowPort* window = windowSteps_.findWindow(serial);
    if (window && !runs_.recordedBefore(timerId)) {
        shell::ShellEnginePort& engine = window->control();
        if (engine.savingOnZelvark() && !engine.joinedRecording()) {
            restartAcquisition(serial, timerId);
            return;
        }
        if ((flags & F::kRecordOnFile) || recordedOnFile(timerId, flags))
            engine.setSavingOnFile(false);
    }
    parts_.log.addLogLine(serial + QStringLiteral(": the planned recording ended; the acquisition it found goes on"));
}

void ScheduleSteps::restartAcquisition(const QString& serial, std::int32_t timerId)
{
    parts_.log.addLogLine(serial + QStringLiteral(": the planned recording ended with the acquisition, which starts again"));
    owed_.owe(serial);
    parts_.neighbours.fleet.setAcquisition(serial, false);
    endWatch_.watch(
        timerId,
        [this, serial] {
            shell::DeviceWindowPort* shown = windowSteps_.findWindow(serial);
            return !shown || !shown->control().acquiring();
        },
        [this, serial, timerId](bool ended) {
            if (ended) {
                startAgain(serial, timerId);
                return;
            }
            parts_.log.addLogLine(serial + QStringLiteral(": the acquisition did not end; it is not started again"));
            owed_.settle(serial);
        });
}

void ScheduleSteps::startAgain(const QString& serial, std::int32_t watchId)
{
    if (!windowSteps_.findWindow(serial)) {
        // Its window closed while the stop was under way and left the device list the state it
        // had before; the stop, sent before the close, ends before the link does.
        parts_.neighbours.deviceList.setStatusDelay(serial, kIdleLinkState, kStatusAfterCloseMs);
        leftStopped(serial, QStringLiteral("no window shows it to start its acquisition again"));
        return;
    }
    parts_.neighbours.fleet.setAcquisition(serial, true);
    endWatch_.watch(
        watchId,
        [this, serial] {
            shell::DeviceWindowPort* shown = windowSteps_.findWindow(serial);
            return shown && shown->control().acquiring();
        },
        [this, serial](bool started) {
            if (!started) {
                leftStopped(serial, QStringLiteral("its acquisition did not start again"));
                return;
            }
            owed_.settle(serial);
        });
}

void ScheduleSteps::leftStopped(const QString& serial, const QString& why)
{
    parts_.log.addLogLine(serial + QStringLiteral(": a planned recording stopped the acquisition and ") + why +
        QStringLiteral(": the instrument is left stopped"));
    owed_.settle(serial);
}

// Watched under ids below every entry's timer id, which start at 0.
void ScheduleSteps::resumeOwedRestarts()
{
    const QStringList serials = owed_.owed();
    for (qsizetype i = 0; i < serials.size(); ++i) {
        const QString serial = serials.at(i);
        const auto watchId = static_cast<std::int32_t>(-1 - i);
        parts_.log.addLogLine(serial + QStringLiteral(": the program ended before the acquisition that a planned "
                                                      "recording stopped started again; it starts once its window shows"));
        endWatch_.watch(
            watchId, [this, serial] { return windowSteps_.findWindow(serial) != nullptr; },
            [this, serial, watchId](bool shown) {
                if (!shown) {
                    leftStopped(serial, QStringLiteral("the program ended before starting it again; no window shows it"));
                    return;
                }
                if (windowSteps_.findWindow(serial)->control().acquiring())
                    owed_.settle(serial);
                else
                    startAgain(serial, watchId);
            });
    }
}

bool ScheduleSteps::stillRecording(const QString& serial, std::int32_t timerId, std::uint32_t flags)
{
    shell::DeviceWindowPort* window = windowSteps_.findWindow(serial);
    if (!window || !window->control().acquiring())
        return false;
    shell::ShellEnginePort& engine = window->control();
    if (recordedOnFile(timerId, flags))
        return engine.saving();
    if (flags & F::kRecordOnInstrument)
        return engine.savingOnZelvark();
    return true;
}

// Synchronised with the instrument: the entry's own choice, or a run whose window would have
// closed on an instrument that goes on acquiring.
bool ScheduleSteps::recordedOnFile(std::int32_t timerId, std::uint32_t flags) const
{
    if ((flags & F::kCloseWhileRecording) && runs_.acquiredBefore(timerId))
        return true;
    return (flags & F::kRecordOnInstrument) && (flags & F::kRecordOnFile);
}

void ScheduleSteps::failRun(std::int32_t timerId, const QString& serial, const QString& why)
{
    runs_.markFailed(timerId);
    parts_.log.addLogLine(QStringLiteral("SCHEDULE_SAVE_FAILED: ") + serial + QStringLiteral(" (") + why + u')');
    if (const int slot = parts_.module.slotOfTimer(timerId); slot >= 0)
        parts_.grid.showSaveFailed(slot);
}

}  // namespace scheduler
