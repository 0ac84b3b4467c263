/*
 * Stores schedule entries as raw images of the packed record, one per file, and turns each file
 * back into an entry only after a chain of checks. Names are resolved through pathOf(), whose
 * empty result means the name is refused, and reading, deleting and saving each handle that case
 * before touching the disk. The folder is asked for again on each call, so a changed setting takes
 * effect with the next operation. Failures to list, read or delete are logged here, while save()
 * hands its result to the caller without logging.
 */
#include "manager/scheduler/ScheduleFolder.h"

#include "manager/scheduler/EntryRanges.h"
#include "manager/shell/files/PosixFile.h"
#include "manager/shell/log/LogSink.h"
#include "manager/shell/messages/SystemError.h"
#include "platform/paths/PathPart.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace scheduler {

namespace {

const QString kSuffix = QStringLiteral(".schedule");

}  // namespace

ScheduleFolder::ScheduleFolder(std::function<QString()> folder, shell::LogSink& log, Unlink unlink)
    : folder_(std::move(folder)), log_(log), unlink_(std::move(unlink))
{
}

bool ScheduleFolder::exists() const
{
    return QFileInfo(path()).isDir();
}

void ScheduleFolder::create() const
{
    if (const QString folder = path(); !folder.isEmpty())
        QDir().mkpath(folder);
}

std::optional<QStringList> ScheduleFolder::list() const
{
    const QDir dir(path());
    // The error is given as EACCES whatever the cause, since QDir reports no error code of its
    // own; a folder that does not exist ends here too.
    if (!dir.isReadable()) {
        log_.addLogLine(QStringLiteral("Schedules folder \"") + path() + QStringLiteral("\" unreadable: ") +
            shell::systemErrorLine(EACCES));
        return std::nullopt;
    }
    // Folders and other kinds too, so that each is reported when it cannot be read.
    QStringList names = dir.entryList({u'*' + kSuffix}, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    // Sorts by plain character code, so the order depends on the names alone; ids written year
    // first then come out in date order among names of the same form.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<ScheduleEntry> ScheduleFolder::read(const QString& name) const
{
    const QString filePath = pathOf(name);
    if (filePath.isEmpty()) {
        logUnreadable(name, QStringLiteral("outside the folder"));
        return std::nullopt;
    }
    shell::PosixFile file = shell::PosixFile::openForReading(filePath);
    // Asked before isOpen(), so that a folder or device with a matching name gets its own reason
    // instead of a system error.
    if (file.notRegular()) {
        logUnreadable(name, QStringLiteral("not a regular file"));
        return std::nullopt;
    }
    const std::optional<QByteArray> bytes = file.isOpen() ? file.readAll(kFileSize) : std::nullopt;
    if (!bytes) {
        logUnreadable(name, shell::systemErrorLine(file.error()));
        return std::nullopt;
    }
    // The size must match exactly before the memcpy below, which reads sizeof(packed) bytes
    // without looking at the length.
    if (bytes->size() != kFileSize) {
        logUnreadable(name, QString::number(bytes->size()) + QStringLiteral(" bytes"));
        return std::nullopt;
    }
    shared::ScheduleEntry packed{};
    std::memcpy(&packed, bytes->constData(), sizeof(packed));
    ScheduleEntry entry = ScheduleEntry::fromPacked(packed);
    // The id is checked before the values because the two failures are logged differently: a bad
    // id counts as unreadable, a bad value as refused.
    if (!isWellFormedId(entry.id())) {
        logUnreadable(name, QStringLiteral("no valid id"));
        return std::nullopt;
    }
    if (const std::optional<QString> why = refusal(entry)) {
        log_.addLogLine(QStringLiteral("Schedule file \"") + name + QStringLiteral("\" refused: ") + *why);
        return std::nullopt;
    }
    entry.fileName = name;
    return entry;
}

bool ScheduleFolder::contains(const QString& name) const
{
    const QString filePath = pathOf(name);
    // QFileInfo follows symbolic links, so a link whose target is gone counts as not contained.
    return !filePath.isEmpty() && QFileInfo(filePath).exists();
}

bool ScheduleFolder::remove(const QString& name, const QString& why) const
{
    const QString filePath = pathOf(name);
    // An empty path stops the condition before unlink_ runs. In that case errno says nothing about
    // this call, so EACCES stands in for it below.
    if (!filePath.isEmpty() && unlink_(QFile::encodeName(filePath).constData()) == 0)
        return true;
    // errno is copied at once, before the string building and logging that follow can change it.
    const int error = filePath.isEmpty() ? EACCES : errno;
    const QString reason = why.isEmpty() ? QString() : QStringLiteral(" (") + why + u')';
    log_.addLogLine(QStringLiteral("Schedule file \"") + name + u'"' + reason + QStringLiteral(" not deleted: ") +
        shell::systemErrorLine(error));
    return false;
}

shell::AtomicFile::Result ScheduleFolder::save(const QString& name, const ScheduleEntry& entry) const
{
    const QString filePath = pathOf(name);
    if (filePath.isEmpty())
        return {EACCES};
    const shared::ScheduleEntry packed = entry.toPacked();
    return shell::AtomicFile::save(filePath, QByteArrayView(reinterpret_cast<const char*>(&packed), sizeof(packed)));
}

QString ScheduleFolder::fileNameOf(const QString& id)
{
    return QStringLiteral("Schedule ") + id + kSuffix;
}

QString ScheduleFolder::olderFileNameOf(const QString& id)
{
    return id + kSuffix;
}

bool ScheduleFolder::isWellFormedId(const QString& id)
{
    static const QRegularExpression kId(QStringLiteral(R"(^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}\.[0-9]{2}\.[0-9]{2}$)"));
    // Checks the shape only, not the calendar: "2024-13-45 99.99.99" passes as well.
    return kId.match(id).hasMatch();
}

QString ScheduleFolder::pathOf(const QString& name) const
{
    const QString folder = path();
    // A name with a slash is refused outright; whatever remains must still pass isUnderRoot() once
    // joined to the folder.
    if (folder.isEmpty() || name.isEmpty() || name.contains(u'/'))
        return {};
    const QString filePath = QDir(folder).filePath(name);
    return platform::isUnderRoot(folder, filePath) ? filePath : QString();
}

std::optional<QString> ScheduleFolder::refusal(const ScheduleEntry& entry)
{
    // The first check that objects supplies the reason, so an entry with several faults is logged
    // with only one of them.
    if (std::optional<QString> field = EntryRanges::outOfRange(entry))
        return field;
    if (std::optional<QString> why = EntryRanges::unhonoured(entry.flags))
        return why;
    return EntryRanges::unusableSerial(entry.serial);
}

void ScheduleFolder::logUnreadable(const QString& name, const QString& reason) const
{
    log_.addLogLine(QStringLiteral("Schedule file \"") + name + QStringLiteral("\" unreadable: ") + reason);
}

}  // namespace scheduler
