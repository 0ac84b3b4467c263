#include "platform/paths/PathPart.h"

#include <QDir>
#include <QFileInfo>
#include <QStringView>

namespace platform {

namespace {

bool isReserved(char32_t c)
{
    constexpr QStringView reserved = u"\\/:*?\"<>|";
    return c < 0x80 && reserved.contains(QChar(static_cast<char16_t>(c)));
}

// Controls (C0 and C1), format characters, separators of lines and paragraphs, halves of
// surrogate pairs and non-characters: nothing a reader sees, or something that disguises a name.
bool isNonPrinting(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return QChar::isNonCharacter(c);
    }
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
    qsizetype i = 0;
    while (i < text.size()) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const qsizetype width = pair ? 2 : 1;
        // A lone half of a pair stays a surrogate code point, dropped below.
        const char32_t c = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        if (!isReserved(c) && !isNonPrinting(c))
            kept.append(text.sliced(i, width));
        i += width;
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
