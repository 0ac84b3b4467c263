/*
 * Reads and trims the file under one lock, held from the comparison to the rewrite, so that no
 * line appended under it is lost.
 */
#include "manager/shell/mail/AllAlarmsFile.h"

#include "platform/sync/AllAlarmsLock.h"

#include <QFile>

#include <mutex>

namespace shell {

QByteArray AllAlarmsFile::read() const
{
    const std::lock_guard guard(platform::allAlarmsLock());
    QFile file(path_);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void AllAlarmsFile::dropSent(const QByteArray& sent) const
{
    if (sent.isEmpty())
        return;
    const std::lock_guard guard(platform::allAlarmsLock());
    QFile file(path_);
    if (!file.open(QIODevice::ReadWrite))
        return;
    const QByteArray now = file.readAll();
    if (!now.startsWith(sent))
        return;
    const QByteArray rest = now.mid(sent.size());
    file.resize(0);
    // Reading left the position at the old end; writing there would put a gap before the rest.
    file.seek(0);
    file.write(rest);
}

}  // namespace shell
