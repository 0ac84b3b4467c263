#pragma once

#include "manager/scheduler/ScheduleEntry.h"
#include "manager/shell/files/AtomicFile.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <unistd.h>

namespace shell {
class LogSink;
}

namespace scheduler {

// The schedules folder: one file per entry, "Schedule <id>.schedule", holding exactly the packed
// form. Every path is checked to lie inside the folder, as the names come from files.
class ScheduleFolder {
public:
    static constexpr qsizetype kFileSize = sizeof(shared::ScheduleEntry);

    // Removes one file as unlink does: 0, or -1 with errno set.
    using Unlink = std::function<int(const char* path)>;

    // folder names the schedules folder as the settings hold it when asked.
    ScheduleFolder(std::function<QString()> folder, shell::LogSink& log, Unlink unlink = ::unlink);

    QString path() const { return folder_(); }
    bool exists() const;
    void create() const;

    // The names ending in ".schedule", sorted; nothing when the folder cannot be listed (logged).
    std::optional<QStringList> list() const;
    // The entry of a regular file of exactly the packed size whose id is well formed, whose
    // values are in range, whose recording options a run can carry out and whose serial can be
    // an instrument's, its file name remembered; nothing otherwise, logged with the name and
    // what is wrong: "unreadable" when no entry could be read, "refused" when the entry read
    // cannot run.
    std::optional<ScheduleEntry> read(const QString& name) const;
    bool contains(const QString& name) const;
    // False with the error logged when the file stays, with why it was to go when given.
    bool remove(const QString& name, const QString& why = {}) const;
    shell::AtomicFile::Result save(const QString& name, const ScheduleEntry& entry) const;

    static QString fileNameOf(const QString& id);
    // The name files had before they carried the "Schedule " prefix.
    static QString olderFileNameOf(const QString& id);
    static bool isWellFormedId(const QString& id);

private:
    // Empty when the name would lead outside the folder.
    QString pathOf(const QString& name) const;
    // Why an entry read whole cannot be registered; nothing when it can.
    static std::optional<QString> refusal(const ScheduleEntry& entry);
    void logUnreadable(const QString& name, const QString& reason) const;

    const std::function<QString()> folder_;
    shell::LogSink& log_;
    const Unlink unlink_;
};

}  // namespace scheduler
