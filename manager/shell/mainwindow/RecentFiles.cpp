/*
 * Works directly on the caller's string list, holding it at five paths with the newest first, and
 * describes each slot as a menu tool. The list is held by reference, so it must outlive this
 * object, and tools() relies on its length staying at kCount.
 */
#include "manager/shell/mainwindow/RecentFiles.h"

namespace shell {

namespace {

constexpr qsizetype kWholeCaption = 60;
constexpr qsizetype kShortenedTail = 50;

QString captionFor(int number, const QString& path)
{
    // A path of 60 characters is shown whole; one of 61 keeps its last 50, where the file name is.
    if (path.size() <= kWholeCaption)
        return QStringLiteral("%1 %2").arg(number).arg(path);
    return QStringLiteral("%1 ... %2").arg(number).arg(path.right(kShortenedTail));
}

}  // namespace

RecentFiles::RecentFiles(QStringList& entries) : entries_(entries)
{
    entries_ = entries_.mid(0, kCount);
    while (entries_.size() < kCount)
        entries_.append(QString());
}

void RecentFiles::add(const QString& path)
{
    const qsizetype at = entries_.indexOf(path);
    if (at == 0)
        return;
    // Dropping one entry before the prepend keeps the size: a new path costs the last slot, a
    // listed one its old place.
    entries_.removeAt(at >= 0 ? at : kCount - 1);
    entries_.prepend(path);
}

void RecentFiles::remove(const QString& path)
{
    const qsizetype at = entries_.indexOf(path);
    if (at < 0)
        return;
    entries_.removeAt(at);
    entries_.append(QString());
}

std::array<RecentFiles::Tool, RecentFiles::kCount> RecentFiles::tools() const
{
    std::array<Tool, kCount> tools;
    for (int i = 0; i < kCount; ++i) {
        const QString& path = entries_[i];
        tools[i].key = QStringLiteral("ID_File%1").arg(i + 1);
        tools[i].visible = !path.isEmpty();
        if (tools[i].visible) {
            tools[i].caption = captionFor(i + 1, path);
            tools[i].tooltip = path;
        }
    }
    return tools;
}

}  // namespace shell
