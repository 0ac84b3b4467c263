#include "manager/devicewindow/pictures/PictureFile.h"

#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QTemporaryFile>

namespace devicewindow {

namespace {

constexpr int kJpegQuality = 90;

QString encodingError(const char* format)
{
    return QStringLiteral("the picture could not be encoded as %1").arg(QLatin1String(format));
}

}  // namespace

QString PictureFile::writeBitmap(const QImage& image, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (!image.save(&file, "BMP")) {
        file.cancelWriting();
        return encodingError("BMP");
    }
    return file.commit() ? QString() : file.errorString();
}

QString PictureFile::writeJpeg(const QImage& image, const QString& path)
{
    QTemporaryFile file(QFileInfo(path).absolutePath() + QStringLiteral("/.picture-XXXXXX.jpg"));
    if (!file.open())
        return file.errorString();
    if (!image.save(&file, "JPG", kJpegQuality))
        return encodingError("JPG");
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
        QFileDevice::ReadOther);
    // A rename never replaces an existing file.
    if (!file.rename(path))
        return file.errorString();
    file.setAutoRemove(false);
    return {};
}

}  // namespace devicewindow
