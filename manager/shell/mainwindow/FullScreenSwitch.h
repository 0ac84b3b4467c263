#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

class QAction;
class QWidget;

namespace shell {

// The full-screen switch: a click flips the flag at once and the toolbar and status bar
// follow one delay later; a switch under way is not started again. The command stays checked
// while the flag is set, so the menu shows the way back.
class FullScreenSwitch final : public QObject {
    Q_OBJECT

public:
    FullScreenSwitch(QWidget& toolBar, QWidget& statusBar, QAction& command, std::chrono::milliseconds delay);

    bool isFullScreen() const { return isFullScreen_; }
    void reset();
    // The click: flips the flag and starts TimerFullScreen.
    void toggle();
    // Shows or hides the bars at once, unless a switch is under way.
    void fullScreen(bool full);
    QTimer& timerFullScreen() { return timerFullScreen_; }

private:
    void timerFullScreenTick();
    void showFlag();

    QWidget& toolBar_;
    QWidget& statusBar_;
    QAction& command_;
    QTimer timerFullScreen_;
    bool isFullScreen_ = false;
    bool guard_ = true;
};

}  // namespace shell
