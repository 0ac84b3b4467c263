#pragma once

#include <QString>

namespace devicewindow {

// The window's pictures and the list of those written; pictures come with their own command.
class WindowPictures {
public:
    QString Snapshot() { return {}; }
    const QString& lastImage() const { return lastImage_; }
    const QString& allImages() const { return allImages_; }

private:
    QString lastImage_;
    QString allImages_;
};

}  // namespace devicewindow
