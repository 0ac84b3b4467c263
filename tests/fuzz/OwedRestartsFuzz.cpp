// The note of restarts owed that the program reads from its schedules folder at every start,
// whatever stands under its name. The input:
//   byte      what stands there (low 2 bits): 0 a regular file, 1 a pipe, 2 a folder, 3 a link to
//             a regular file beside it
//   byte      how many times the file's bytes follow each other, less one, so that a short input
//             reaches past the size the note may have
//   ...       the file's bytes
// Every read returns, owes only what can be an instrument's serial, as the blank-padded key of its
// window, and logs at most one short line however often it is read; a restart owed afterwards,
// with or without the padding, is kept once and settled in place of what stood there.

#include "manager/scheduler/EntryRanges.h"
#include "manager/scheduler/ScheduleFolder.h"
#include "manager/scheduler/steps/OwedRestarts.h"
#include "tests/fuzz/support/ScratchDir.h"
#include "tests/manager/shell/fakes/services/RecordingLog.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include <sys/stat.h>

namespace {

enum Kind : std::uint8_t { kRegular = 0, kPipe = 1, kFolder = 2, kLink = 3 };

const QString kSerial = QStringLiteral("QM3/1001        ");
constexpr qsizetype kSerialLength = 16;
// The folder's path, the count of lines passed by and why the first of them is no serial leave
// room for little else.
constexpr qsizetype kLogLineSlack = 200;

void check(bool holds)
{
    if (!holds)
        std::abort();
}

QString freshFolder()
{
    const QString path = zvfuzz::ScratchDir::instance().path(QStringLiteral("Schedules/"));
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

QByteArray repeated(std::span<const std::uint8_t> bytes, int times)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())).repeated(times);
}

void makeNote(Kind kind, const QString& folder, const QString& note, const QByteArray& bytes)
{
    const auto write = [&bytes](const QString& path) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    };
    switch (kind) {
    case kPipe:
        ::mkfifo(QFile::encodeName(note).constData(), 0600);
        break;
    case kFolder:
        QDir().mkpath(note);
        break;
    case kLink:
        write(folder + QStringLiteral("beside"));
        QFile::link(folder + QStringLiteral("beside"), note);
        break;
    default:
        write(note);
        break;
    }
}

void checkOwed(const QStringList& serials)
{
    check(serials.size() <= scheduler::OwedRestarts::kMostSerials);
    for (const QString& serial : serials) {
        check(serial.size() == kSerialLength && !serial.contains(u'\n'));
        check(!scheduler::EntryRanges::unusableSerial(serial));
        check(serials.count(serial) == 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const QString folderPath = freshFolder();
    const QString note = folderPath + scheduler::OwedRestarts::kFileName;
    const auto kind = static_cast<Kind>(data[0] & 0x3);
    makeNote(kind, folderPath, note, repeated({data + 2, size - 2}, 1 + data[1]));

    shelltest::RecordingLog log;
    const scheduler::ScheduleFolder folder([folderPath] { return folderPath; }, log);
    scheduler::OwedRestarts owed(folder, log);
    checkOwed(owed.owed());
    checkOwed(owed.owed());
    check(log.lines.size() <= 1);
    for (const QString& line : log.lines)
        check(line.size() <= note.size() + kLogLineSlack);

    // Kept in place of what stood there, but for a folder, which a file cannot replace.
    owed.owe(kSerial);
    owed.owe(kSerial.trimmed());
    check(owed.owed().count(kSerial) == (kind != kFolder ? 1 : 0));
    owed.settle(kSerial.trimmed());
    check(!owed.owed().contains(kSerial));
    return 0;
}
