#include "manager/devicewindow/pictures/PictureNames.h"

#include "iozelvark/naming/FileNames.h"
#include "manager/shell/settings/DeviceConfigStore.h"
#include "platform/paths/PathPart.h"

#include <QFileInfo>

namespace devicewindow {

namespace {

QString inFolder(const QString& folder, const QString& name)
{
    return platform::joinUnderRoot(folder, {name});
}

// A picture's path goes into the ";"-separated attachment list of the alarm e-mails, where a
// ";" of a site, an alias or a serial would split it in two.
QString withoutListSeparator(QString part)
{
    part.replace(u';', u',');
    return part;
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
    return folderPerDevice ? QStringLiteral("Image ")
                           : withoutListSeparator(shell::DeviceConfigStore::deviceKey(windowKey)) + u' ';
}

QStringList PictureNames::folderParts(const QString& site, const QString& partPath, bool folderPerDevice)
{
    // The site's folder is named as the engine names it for the recording, a blank site
    // included; a blank part (no recording named yet) names no folder.
    QStringList parts{withoutListSeparator(iozelvark::FileNames::folderName(site))};
    if (folderPerDevice && !partPath.trimmed().isEmpty())
        parts.append(withoutListSeparator(partPath));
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
