#include "platform/paths/PathPart.h"

#include <QDir>
#include <QFileInfo>
#include <QStringView>

namespace platform {

namespace {

bool isForbidden(QChar c)
{
    constexpr QStringView reserved = u"\\/:*?\"<>|";
    return c.unicode() < 0x20 || c.unicode() == 0x7F || reserved.contains(c);
}

bool isTrimmed(QChar c)
{
    return c == u'.' || c.isSpace();
}

QString parentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString childOf(const QString& path, const QString& name)
{
    return path.endsWith(u'/') ? path + name : path + u'/' + name;
}

// Resolved one segment at a time, so that ".." after a link climbs from the link's target as
// the system would, and a link anywhere below root cannot lead out unnoticed. Below a missing
// folder nothing can be a link, so those segments stay as written.
QString resolvedPath(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QString absolute = QDir::isAbsolutePath(path) ? path : childOf(QDir::currentPath(), path);
    QString resolved = QStringLiteral("/");
    for (const QString& segment : absolute.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == u".")
            continue;
        if (segment == u"..") {
            resolved = parentOf(resolved);
            continue;
        }
        resolved = childOf(resolved, segment);
        const QFileInfo entry(resolved);
        if (entry.isSymLink()) {
            resolved = entry.canonicalFilePath();
            if (resolved.isEmpty())
                return {};
        }
    }
    return resolved;
}

}  // namespace

QString cleanPathPart(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (!isForbidden(c))
            kept.append(c);
    }
    qsizetype first = 0;
    qsizetype end = kept.size();
    while (first < end && isTrimmed(kept.at(first)))
        ++first;
    while (end > first && isTrimmed(kept.at(end - 1)))
        --end;
    return first == end ? QString::fromUtf16(kFallbackPathPart) : kept.mid(first, end - first);
}

bool isUnderRoot(const QString& root, const QString& path)
{
    const QString resolvedRoot = resolvedPath(root);
    const QString resolved = resolvedPath(path);
    if (resolvedRoot.isEmpty() || resolved.isEmpty())
        return false;
    return resolved == resolvedRoot || resolved.startsWith(childOf(resolvedRoot, QString()));
}

QString joinUnderRoot(const QString& root, const QStringList& parts)
{
    if (root.isEmpty())
        return {};
    QString path = QDir::cleanPath(root);
    for (const QString& part : parts)
        path = childOf(path, cleanPathPart(part));
    return isUnderRoot(root, path) ? path : QString();
}

}  // namespace platform
