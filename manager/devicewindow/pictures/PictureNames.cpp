#include "manager/devicewindow/pictures/PictureNames.h"

#include "manager/shell/settings/DeviceConfigStore.h"
#include "platform/paths/PathPart.h"

#include <QFileInfo>

namespace devicewindow {

namespace {

QString inFolder(const QString& folder, const QString& name)
{
    return platform::joinUnderRoot(folder, {name});
}

}  // namespace

QString PictureNames::stamp(const QDateTime& now)
{
    return now.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") + now.toString(QStringLiteral("hh:mm:ss"));
}

QString PictureNames::bitmapName(const QString& windowKey)
{
    return platform::cleanPathPart(shell::DeviceConfigStore::deviceKey(windowKey) + QStringLiteral("lastImage.bmp"));
}

QString PictureNames::jpegPrefix(const QString& windowKey, bool folderPerDevice)
{
    return folderPerDevice ? QStringLiteral("Image ") : shell::DeviceConfigStore::deviceKey(windowKey) + u' ';
}

QStringList PictureNames::folderParts(const QString& site, const QString& partPath, bool folderPerDevice)
{
    // A blank site or part names no folder: the pictures stay in the one above.
    QStringList parts;
    if (const QString trimmed = site.trimmed(); !trimmed.isEmpty())
        parts.append(trimmed);
    if (folderPerDevice && !partPath.trimmed().isEmpty())
        parts.append(partPath);
    return parts;
}

QString PictureNames::freeJpegPath(
    const QString& folder, const QString& prefix, const QDateTime& now, std::int32_t& counter)
{
    const QString name = prefix + now.toString(QStringLiteral("dd-MM-yyyy hh.mm.ss"));
    const QString plain = inFolder(folder, name + QStringLiteral(".jpg"));
    if (plain.isEmpty() || !QFileInfo::exists(plain)) {
        counter = 1;
        return plain;
    }
    for (;; ++counter) {
        const QString numbered = inFolder(folder, name + QStringLiteral(" (%1).jpg").arg(counter));
        if (numbered.isEmpty() || !QFileInfo::exists(numbered)) {
            ++counter;
            return numbered;
        }
    }
}

}  // namespace devicewindow
