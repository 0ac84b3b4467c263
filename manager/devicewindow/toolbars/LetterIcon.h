#pragma once

#include <QIcon>
#include <QString>

namespace devicewindow {

// The picture of a channel tool drawn from its letter: a green letter on grey while the tool
// is released, the letter on green while it is pressed.
class LetterIcon {
public:
    static constexpr int kSize = 16;

    static QIcon make(const QString& letter);
    static QPixmap released(const QString& letter);
    static QPixmap pressed(const QString& letter);
};

}  // namespace devicewindow
