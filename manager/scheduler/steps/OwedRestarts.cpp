#include "manager/scheduler/steps/OwedRestarts.h"

#include "manager/scheduler/EntryRanges.h"
#include "manager/scheduler/ScheduleFolder.h"
#include "manager/shell/files/AtomicFile.h"
#include "manager/shell/files/PosixFile.h"
#include "manager/shell/log/LogSink.h"
#include "manager/shell/messages/SystemError.h"
#include "shared/ScheduleEntry.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <optional>

namespace scheduler {

namespace {

constexpr qsizetype kSerialLength = static_cast<qsizetype>(shared::ScheduleEntry::kSerialSize);

// One serial a line, its padding kept: the windows are found by the whole text. A line that
// cannot be an instrument's serial is passed by.
QStringList serialsIn(const QByteArray& bytes)
{
    QStringList serials;
    for (const QString& line : QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.size() <= kSerialLength && !EntryRanges::unusableSerial(line) && !serials.contains(line))
            serials.append(line);
        if (serials.size() == OwedRestarts::kMostSerials)
            break;
    }
    return serials;
}

}  // namespace

// Not a ".schedule" name: the folder's loading passes it by.
const QString OwedRestarts::kFileName = QStringLiteral("Acquisitions to restart.txt");

OwedRestarts::OwedRestarts(const ScheduleFolder& folder, shell::LogSink& log) : folder_(folder), log_(log) {}

void OwedRestarts::owe(const QString& serial)
{
    QStringList serials = owed();
    if (serials.contains(serial))
        return;
    serials.append(serial);
    store(serials);
}

void OwedRestarts::settle(const QString& serial)
{
    QStringList serials = owed();
    if (serials.removeAll(serial) > 0)
        store(serials);
}

// Read as the schedule files beside it are: a regular file only, opened without waiting for a
// writer, so that a pipe or a device put in its place cannot hold the program's start.
QStringList OwedRestarts::owed() const
{
    const QString file = path();
    if (file.isEmpty())
        return {};
    shell::PosixFile note = shell::PosixFile::openForReading(file);
    if (note.notRegular()) {
        refuse(file, QStringLiteral("not a regular file"));
        return {};
    }
    if (!note.isOpen()) {
        if (note.error() != ENOENT)
            refuse(file, shell::systemErrorLine(note.error()));
        return {};
    }
    const std::optional<QByteArray> bytes = note.readAll(kMostBytes);
    if (!bytes) {
        refuse(file, note.error() == EFBIG ? QStringLiteral("larger than %1 bytes").arg(kMostBytes)
                                           : shell::systemErrorLine(note.error()));
        return {};
    }
    refusalLogged_.clear();
    return serialsIn(*bytes);
}

void OwedRestarts::refuse(const QString& file, const QString& why) const
{
    if (why == refusalLogged_)
        return;
    refusalLogged_ = why;
    log_.addLogLine(QStringLiteral("Schedule: \"") + file + QStringLiteral("\" refused, no restart owed is read from it: ") + why);
}

QString OwedRestarts::path() const
{
    const QString folder = folder_.path();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(kFileName);
}

void OwedRestarts::store(const QStringList& serials) const
{
    const QString file = path();
    if (serials.isEmpty()) {
        QFile::remove(file);
        return;
    }
    QByteArray bytes;
    for (const QString& serial : serials)
        bytes += serial.toUtf8() + '\n';
    if (const shell::AtomicFile::Result result = shell::AtomicFile::save(file, bytes); !result.ok())
        log_.addLogLine(QStringLiteral("Schedule: \"") + file + QStringLiteral("\" not written, a restart owed is not kept: ") +
            result.logLine());
}

}  // namespace scheduler
