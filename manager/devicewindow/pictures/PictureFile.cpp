/*
 * Encodes a picture fully in memory, writes the bytes to a temporary file and gives that file its
 * final name as the last step. A failure on the way returns an error text and drops the temporary
 * file. The bitmap's commit replaces what is there; the JPEG's rename fails if the name is taken.
 */
#include "manager/devicewindow/pictures/PictureFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QTemporaryFile>

#include <optional>

namespace devicewindow {

namespace {

constexpr int kJpegQuality = 90;

// The picture encoded in memory, so that a failed write (a full disk) is told apart from a
// failed encoding.
std::optional<QByteArray> encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format, quality))
        return std::nullopt;
    return bytes;
}

QString encodingError(const char* format)
{
    return QStringLiteral("the picture could not be encoded as %1").arg(QLatin1String(format));
}

// A short write is followed by another, whose failure carries the system's reason.
bool writeAll(QFileDevice& file, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        // Zero counts as a failure too, or the loop might never end.
        if (written <= 0)
            return false;
        done += written;
    }
    // Buffered bytes may meet a full disk only here, so the flush is part of the result.
    return file.flush();
}

}  // namespace

QString PictureFile::writeBitmap(const QImage& image, const QString& path)
{
    const std::optional<QByteArray> bytes = encoded(image, "BMP");
    if (!bytes)
        return encodingError("BMP");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (!writeAll(file, *bytes)) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    return file.commit() ? QString() : file.errorString();
}

QString PictureFile::writeJpeg(const QImage& image, const QString& path)
{
    const std::optional<QByteArray> bytes = encoded(image, "JPG", kJpegQuality);
    if (!bytes)
        return encodingError("JPG");
    // Made in the target's own folder, so that the rename need not cross file systems.
    QTemporaryFile file(QFileInfo(path).absolutePath() + QStringLiteral("/.picture-XXXXXX.jpg"));
    if (!file.open())
        return file.errorString();
    if (!writeAll(file, *bytes))
        return file.errorString();
    // QTemporaryFile creates its file for the owner alone, so reading is opened to the others
    // here.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
        QFileDevice::ReadOther);
    // A rename never replaces an existing file.
    if (!file.rename(path))
        return file.errorString();
    // Until here the destructor deletes the file on each early return; left on, it would delete
    // the renamed picture.
    file.setAutoRemove(false);
    return {};
}

}  // namespace devicewindow
