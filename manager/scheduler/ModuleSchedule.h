#pragma once

#include "manager/scheduler/PostedSlots.h"
#include "manager/scheduler/ScheduleEntry.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace platform {
class Clock;
}

namespace shell {
class BridgeApi;
class LogSink;
}

namespace scheduler {

class ScheduleFolder;
class ScheduleRows;

// The program's planned recordings: the table of up to 64 entries, one file each in the
// schedules folder, each registered with the bridge's scheduler and shown as a grid row. Slot n
// is the same entry in the bridge, the table and grid row n + 1.
class ModuleSchedule {
public:
    struct Parts {
        shell::BridgeApi& bridge;
        shell::LogSink& log;
        const ScheduleFolder& folder;
        ScheduleRows& rows;
        ScheduleTable& schedules;
        // Local time, for the ids of new entries.
        const platform::Clock& clock;
        // Shows a failure to the operator.
        std::function<void(const QString&)> alert;
    };

    explicit ModuleSchedule(Parts parts);

    // The folder is made when missing, else its files are loaded and registered.
    void initSchedules();
    void loadSchedules();
    // Registers the entry and appends its row; false when the bridge refused it or the row
    // could not be added (the registration is then undone).
    bool addSchedule(ScheduleEntry& entry);
    // A new entry gets its id and a file of its own; overwrite rewrites the entry's file.
    // False when nothing was written (logged and shown).
    bool saveScheduleFile(ScheduleEntry& entry, bool overwrite);
    // A new entry registered, saved and stored in its slot; false leaves no trace of it.
    bool addNewSchedule(ScheduleEntry& entry);
    // A newly registered entry saved and stored in its slot; a failed save undoes the
    // registration and the row.
    bool saveNewSchedule(ScheduleEntry& entry);
    // Unregisters the entry of a data row's slot, deletes its file and its row.
    void removeSchedule(int slot);
    // Disables the entry of a data row's slot, re-registers it and rewrites its file.
    void markScheduleDone(int slot);

    // The flags of the registered entry with that timer, 0 when none has it.
    std::uint32_t scheduleFlags(std::int32_t timerId) const;
    // The slot of the registered entry with that timer, -1 when none has it.
    int slotOfTimer(std::int32_t timerId) const;
    // The entries loaded at the last start.
    std::int16_t countSchedules() const { return countSchedules_; }
    // The registered entry for the same instrument (its serial without the padding) that starts
    // at the same second; none when there is none. Two such runs would share one window.
    const ScheduleEntry* entryStartingWith(const QString& serial, const shared::SystemTime& start) const;
    // A slot with a registered entry and its row.
    bool isDataSlot(int slot) const;
    // The slot now of the entry a step was posted for; nothing when it has been removed since.
    std::optional<int> slotOfPostedStep(int postedSlot) const { return postedSlots_.current(postedSlot); }
    const ScheduleEntry& entry(int slot) const { return parts_.schedules[static_cast<std::size_t>(slot)]; }
    ScheduleEntry& entry(int slot) { return parts_.schedules[static_cast<std::size_t>(slot)]; }

private:
    static constexpr int kMaxSchedules = kScheduleSlots;

    // The file looked for last, and whether it is gone; a file that stays is logged with why it
    // was to go.
    struct Deletion {
        QString name;
        bool deleted = false;
    };
    // Deletes the entry's file, or the file of the older name.
    Deletion deleteFileOf(const ScheduleEntry& entry, const QString& why = {}) const;
    void unregister(ScheduleEntry& entry);
    QString freeNewId() const;

    Parts parts_;
    std::int16_t countSchedules_ = 0;
    PostedSlots postedSlots_;
};

}  // namespace scheduler
