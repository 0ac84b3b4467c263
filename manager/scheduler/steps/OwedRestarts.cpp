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

#include <algorithm>
#include <cerrno>
#include <optional>

namespace scheduler {

namespace {

constexpr qsizetype kSerialLength = static_cast<qsizetype>(shared::ScheduleEntry::kSerialSize);

bool isControlCharacter(QChar c)
{
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0);
}

// The program pads its serials with blanks: a NUL here is no padding, whatever a schedule's own
// field allows.
QString withoutPadding(const QString& serial)
{
    qsizetype end = serial.size();
    while (end > 0 && serial.at(end - 1) == u' ')
        --end;
    return serial.left(end);
}

// Why a line of the note, its padding taken off, can be no instrument's serial; none for a line
// that can.
std::optional<QString> whyNoSerial(const QString& line)
{
    if (const auto control = std::find_if(line.begin(), line.end(), isControlCharacter); control != line.end())
        return QStringLiteral("it holds \\x%1 at character %2, which no instrument's serial has")
            .arg(control->unicode(), 2, 16, QChar(u'0'))
            .arg(control - line.begin() + 1);
    if (line.size() > kSerialLength)
        return QStringLiteral("longer than the %1 characters of a serial").arg(kSerialLength);
    return EntryRanges::unusableSerial(line);
}

// The key the program gives an instrument, blank-padded to the width of a serial, from a line
// with or without that padding: one typed by hand, or left by an editor that trims trailing
// blanks, names the same window as the line the program wrote.
QString keyOf(const QString& serial)
{
    return withoutPadding(serial).leftJustified(kSerialLength, u' ');
}

struct NoteLines {
    QStringList serials;
    // The lines passed by, counted from 1, and why the first of them is no serial.
    qsizetype passed = 0;
    qsizetype firstPassed = 0;
    QString firstWhy;
};

// One serial a line, as the key that finds its window. A line may end in CR LF, as one edited
// on another system does; a blank line is no line.
NoteLines linesIn(const QByteArray& bytes)
{
    NoteLines lines;
    const QStringList texts = QString::fromUtf8(bytes).split(u'\n');
    for (qsizetype i = 0; i < texts.size() && lines.serials.size() < OwedRestarts::kMostSerials; ++i) {
        QString line = texts.at(i);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        if (const std::optional<QString> why = whyNoSerial(withoutPadding(line))) {
            if (lines.passed++ == 0) {
                lines.firstPassed = i + 1;
                lines.firstWhy = *why;
            }
        } else if (const QString key = keyOf(line); !lines.serials.contains(key)) {
            lines.serials.append(key);
        }
    }
    return lines;
}

}  // namespace

// Not a ".schedule" name: the folder's loading passes it by.
const QString OwedRestarts::kFileName = QStringLiteral("Acquisitions to restart.txt");

OwedRestarts::OwedRestarts(const ScheduleFolder& folder, shell::LogSink& log) : folder_(folder), log_(log) {}

void OwedRestarts::owe(const QString& serial)
{
    QStringList serials = owed();
    const QString key = keyOf(serial);
    if (serials.contains(key))
        return;
    serials.append(key);
    store(serials);
}

void OwedRestarts::settle(const QString& serial)
{
    QStringList serials = owed();
    if (serials.removeAll(keyOf(serial)) > 0)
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
    const NoteLines lines = linesIn(*bytes);
    if (lines.passed == 0)
        said_.clear();
    else
        tellPassed(file, lines.passed, lines.firstPassed, lines.firstWhy);
    return lines.serials;
}

void OwedRestarts::refuse(const QString& file, const QString& why) const
{
    tell(QStringLiteral("Schedule: \"") + file + QStringLiteral("\" refused, no restart owed is read from it: ") + why);
}

void OwedRestarts::tellPassed(const QString& file, qsizetype count, qsizetype first, const QString& why) const
{
    const QString lines = count == 1 ? QStringLiteral("line %1 passed by, no restart owed is read from it").arg(first)
                                     : QStringLiteral("%1 lines passed by, no restart owed is read from them; the first, "
                                                      "line %2")
                                           .arg(count)
                                           .arg(first);
    tell(QStringLiteral("Schedule: \"") + file + QStringLiteral("\": ") + lines + QStringLiteral(": ") + why);
}

void OwedRestarts::tell(const QString& line) const
{
    if (line == said_)
        return;
    said_ = line;
    log_.addLogLine(line);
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
