/*
 * Keeps the planned recordings in step between the bridge, the table, the grid and the files in
 * the folder. Entries loaded at start and new ones both go through addSchedule, which registers
 * with the bridge first, because the bridge names the slot, and then appends the row. The caller
 * stores the entry in the table afterwards, a new one only once its file is written. A failure
 * after registration takes the registration back, so that slots and rows keep matching. The grid's
 * row count decides which slots hold an entry.
 */
#include "manager/scheduler/ModuleSchedule.h"

#include "manager/scheduler/ScheduleFolder.h"
#include "manager/scheduler/ScheduleRows.h"
#include "manager/shell/bridge/BridgeApi.h"
#include "manager/shell/log/LogSink.h"
#include "platform/time/Clock.h"
#include "shared/ScheduleFlags.h"

#include <QDateTime>

#include <vector>

namespace scheduler {

namespace {

namespace F = shared::ScheduleFlags;

// Ids become file names, and Windows allows no colon in those, so dots part the time. The hour
// runs from 00 to 23.
const QString kIdFormat = QStringLiteral("yyyy-MM-dd hh.mm.ss");

bool startsInSameSecond(const shared::SystemTime& a, const shared::SystemTime& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
        a.second == b.second;
}

QString maxSchedulesLine()
{
    return QStringLiteral("Max. schedule: ") + QString::number(kScheduleSlots);
}

}  // namespace

ModuleSchedule::ModuleSchedule(Parts parts) : parts_(std::move(parts)) {}

void ModuleSchedule::initSchedules()
{
    if (!parts_.folder.exists()) {
        parts_.folder.create();
        return;
    }
    loadSchedules();
}

void ModuleSchedule::loadSchedules()
{
    countSchedules_ = 0;
    const std::optional<QStringList> names = parts_.folder.list();
    if (!names)
        return;
    std::vector<ScheduleEntry> kept;
    for (const QString& name : *names) {
        if (kept.size() == static_cast<std::size_t>(kMaxSchedules)) {
            // Files past the limit are neither read nor removed; they stay in the folder for a
            // later load.
            parts_.log.addLogLine(maxSchedulesLine());
            break;
        }
        // An unreadable file is reported and kept: a passing failure must not lose a plan.
        std::optional<ScheduleEntry> entry = parts_.folder.read(name);
        if (!entry)
            continue;
        // A file that stays (its removal is logged) must not cost the entries listed after it.
        if (entry->has(F::kByTime))
            kept.push_back(*entry);
        else if (!entry->has(F::kKeep))
            parts_.folder.remove(name);
    }
    // Counts accepted entries, not files, so a refusal leaves no gap: if the second of three is
    // refused, the first goes to slot 0 and the third to slot 1. This expects a grid and bridge
    // with no entries yet.
    int accepted = 0;
    for (ScheduleEntry& entry : kept) {
        // What the file says of slot and timer belongs to the run that wrote it.
        entry.index = shared::ScheduleEntry::kUnregistered;
        if (addSchedule(entry))
            parts_.schedules[static_cast<std::size_t>(accepted++)] = entry;
    }
    countSchedules_ = static_cast<std::int16_t>(accepted);
    parts_.rows.deselectAll();
}

bool ModuleSchedule::addSchedule(ScheduleEntry& entry)
{
    shared::ScheduleEntry packed = entry.toPacked();
    const std::int16_t taken = parts_.bridge.setSchedule(&packed);
    // The slot the bridge chose reaches the entry here, and the range check further down reads it.
    entry.takeWrittenBack(packed);
    if (taken == 0) {
        if (entry.has(F::kKeep))
            return false;
        // Only an entry that came from a file has one to delete; one that stays is logged once,
        // as not deleted.
        const QString why = QStringLiteral("for expired");
        // For an entry without a file nothing is touched, but it counts as deleted, so the refusal
        // is still logged under the name its id would give.
        const Deletion deletion = entry.fileName.isEmpty() ? Deletion{ScheduleFolder::fileNameOf(entry.id()), true}
                                                           : deleteFileOf(entry, why);
        if (deletion.deleted)
            parts_.log.addLogLine(QStringLiteral("Deleting \"") + deletion.name + QStringLiteral("\" (") + why + u')');
        return false;
    }
    // A full bridge takes nothing and names no slot.
    if (entry.index < 0 || entry.index >= kMaxSchedules) {
        parts_.log.addLogLine(maxSchedulesLine());
        entry.index = shared::ScheduleEntry::kUnregistered;
        return false;
    }
    if (const std::optional<QString> failure = parts_.rows.appendRow(entry)) {
        parts_.log.addLogLine(*failure);
        // Slot n of the bridge must stay the entry of grid row n + 1.
        unregister(entry);
        return false;
    }
    return true;
}

bool ModuleSchedule::saveScheduleFile(ScheduleEntry& entry, bool overwrite)
{
    QString name = entry.fileName;
    if (!overwrite) {
        // A new id is set even if the entry already has one, so a copy never overwrites the file
        // of its source.
        entry.setId(freeNewId());
        name = ScheduleFolder::fileNameOf(entry.id());
    } else if (name.isEmpty()) {
        name = ScheduleFolder::fileNameOf(entry.id());
    }
    const shell::AtomicFile::Result result = parts_.folder.save(name, entry);
    if (!result.ok()) {
        parts_.log.addLogLine(result.logLine());
        if (parts_.alert)
            parts_.alert(result.logLine());
        return false;
    }
    // Set only after a successful write, so a failed save leaves the entry with the file name it
    // had before.
    entry.fileName = name;
    return true;
}

bool ModuleSchedule::addNewSchedule(ScheduleEntry& entry)
{
    entry.index = shared::ScheduleEntry::kUnregistered;
    // An entry copied from a saved one still names that file, and a refusal in addSchedule would
    // delete it.
    entry.fileName.clear();
    return addSchedule(entry) && saveNewSchedule(entry);
}

bool ModuleSchedule::saveNewSchedule(ScheduleEntry& entry)
{
    // Taken before the save, since unregister resets the index from which the row is worked out.
    const int row = entry.index + 1;
    if (!saveScheduleFile(entry, false)) {
        unregister(entry);
        parts_.rows.deleteRow(row);
        return false;
    }
    // The table gets its copy last, so that it holds the id and file name the save has just set.
    parts_.schedules[static_cast<std::size_t>(entry.index)] = entry;
    return true;
}

void ModuleSchedule::removeSchedule(int slot)
{
    if (!isDataSlot(slot))
        return;
    ScheduleEntry& entry = parts_.schedules[static_cast<std::size_t>(slot)];
    entry.flags |= F::kSuspended;
    const shared::ScheduleEntry packed = entry.toPacked();
    parts_.bridge.deleteSchedule(&packed);
    // Steps already posted for this or a later slot still carry the old numbers, and
    // slotOfPostedStep needs this note to map them.
    postedSlots_.noteRemoval(slot);
    entry.takeWrittenBack(packed);
    deleteFileOf(entry);
    parts_.rows.deleteRow(slot + 1);
    parts_.rows.deselectAll();
}

void ModuleSchedule::markScheduleDone(int slot)
{
    if (!isDataSlot(slot))
        return;
    ScheduleEntry& entry = parts_.schedules[static_cast<std::size_t>(slot)];
    entry.flags |= F::kSuspended;
    shared::ScheduleEntry packed = entry.toPacked();
    // The entry goes in with its present slot, unlike a new one, which goes in as unregistered. It
    // is disabled but not removed, so no removal is noted and the later slots stay where they are.
    parts_.bridge.setSchedule(&packed);
    entry.takeWrittenBack(packed);
    // Saved after the write-back, under the same id and file name.
    saveScheduleFile(entry, true);
    parts_.rows.showDisabled(slot + 1);
    parts_.rows.deselectAll();
}

std::uint32_t ModuleSchedule::scheduleFlags(std::int32_t timerId) const
{
    const int slot = slotOfTimer(timerId);
    return slot < 0 ? 0 : parts_.schedules[static_cast<std::size_t>(slot)].flags;
}

int ModuleSchedule::slotOfTimer(std::int32_t timerId) const
{
    // isDataSlot ends the scan at the first slot without a row, so leftovers in the table beyond
    // the rows are not matched.
    for (int slot = 0; isDataSlot(slot); ++slot) {
        if (parts_.schedules[static_cast<std::size_t>(slot)].timerId == timerId)
            return slot;
    }
    return -1;
}

const ScheduleEntry* ModuleSchedule::entryStartingWith(const QString& serial, const shared::SystemTime& start) const
{
    const QString wanted = ScheduleEntry::withoutPadding(serial);
    for (int slot = 0; isDataSlot(slot); ++slot) {
        const ScheduleEntry& entry = parts_.schedules[static_cast<std::size_t>(slot)];
        // The pointer leads into the table, so it should not be kept across a removal, which moves
        // later entries to other slots.
        if (ScheduleEntry::withoutPadding(entry.serial) == wanted && startsInSameSecond(entry.start, start))
            return &entry;
    }
    return nullptr;
}

bool ModuleSchedule::isDataSlot(int slot) const
{
    // With a row count of 3, slots 0 to 2 pass.
    return slot >= 0 && slot < parts_.rows.count() && slot < kMaxSchedules;
}

ModuleSchedule::Deletion ModuleSchedule::deleteFileOf(const ScheduleEntry& entry, const QString& why) const
{
    const QString id = entry.id();
    const QString own = entry.fileName.isEmpty() ? ScheduleFolder::fileNameOf(id) : entry.fileName;
    // Only the first of the two names found in the folder is removed. When neither exists the
    // result still says deleted, since no file is left.
    for (const QString& name : {own, ScheduleFolder::olderFileNameOf(id)}) {
        if (parts_.folder.contains(name))
            return {name, parts_.folder.remove(name, why)};
    }
    return {ScheduleFolder::olderFileNameOf(id), true};
}

void ModuleSchedule::unregister(ScheduleEntry& entry)
{
    shared::ScheduleEntry packed = entry.toPacked();
    // The flag is set on the packed copy alone; the caller's entry keeps its own flags.
    packed.flags |= F::kSuspended;
    parts_.bridge.deleteSchedule(&packed);
    // Must come before the index is reset, as the removed slot is read from it.
    postedSlots_.noteRemoval(entry.index);
    entry.index = shared::ScheduleEntry::kUnregistered;
}

QString ModuleSchedule::freeNewId() const
{
    // Ids name files: an entry saved within the same second as another takes the next free one.
    QDateTime moment = parts_.clock.localNow();
    // With files for 10.15.30 and 10.15.31 present, a call at 10.15.30 gives 10.15.32.
    while (parts_.folder.contains(ScheduleFolder::fileNameOf(moment.toString(kIdFormat))))
        moment = moment.addSecs(1);
    return moment.toString(kIdFormat);
}

}  // namespace scheduler
