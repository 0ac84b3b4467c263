#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace devicewindow {

// The names of a window's pictures: the stamp of its caption, the bitmap that each picture of
// the window replaces, and the dated JPEG names that never replace one another. A JPEG's path
// never holds a ";", the separator of the alarm e-mails' attachment list: a ";" of the site,
// the alias or the serial stands there as ",".
class PictureNames {
public:
    // "dd/mm/yyyy - hh:mm:ss".
    static QString stamp(const QDateTime& now);
    // The window key as a file name followed by "lastImage.bmp".
    static QString bitmapName(const QString& windowKey);
    // "Image " in a folder of its own, else the window key and a blank.
    static QString jpegPrefix(const QString& windowKey, bool folderPerDevice);
    // The folders below the picture folder: the site's, named as the recording's is, and with
    // a folder per device the part, unless blank.
    static QStringList folderParts(const QString& site, const QString& partPath, bool folderPerDevice);
    // The dated name in folder, numbered " (n)" from counter while the name is taken; counter
    // goes back to 1 when the plain name is free and past the number used otherwise.
    static QString freeJpegPath(const QString& folder, const QString& prefix, const QDateTime& now, std::int32_t& counter);
};

}  // namespace devicewindow
