#include "manager/scheduler/steps/OwedRestarts.h"

#include "manager/scheduler/ScheduleFolder.h"
#include "manager/shell/files/AtomicFile.h"
#include "manager/shell/log/LogSink.h"

#include <QDir>
#include <QFile>

namespace scheduler {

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

QStringList OwedRestarts::owed() const
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // One serial a line, its padding kept: the windows are found by the whole text.
    QStringList serials = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    serials.removeDuplicates();
    return serials;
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
