#pragma once

#include <QString>

class QImage;

namespace devicewindow {

// Writes a picture whole or not at all: into a temporary file beside its place, then renamed.
class PictureFile {
public:
    // The bitmap, replacing the file there. The system's error text, "" once written.
    static QString writeBitmap(const QImage& image, const QString& path);
    // The JPEG, never over an existing file. The system's error text, "" once written.
    static QString writeJpeg(const QImage& image, const QString& path);
};

}  // namespace devicewindow
