#include "manager/shell/mainwindow/FullScreenSwitch.h"

#include <QWidget>

namespace shell {

FullScreenSwitch::FullScreenSwitch(QWidget& toolBar, QWidget& statusBar, std::chrono::milliseconds delay)
    : toolBar_(toolBar), statusBar_(statusBar)
{
    timerFullScreen_.setSingleShot(true);
    timerFullScreen_.setInterval(delay);
    connect(&timerFullScreen_, &QTimer::timeout, this, &FullScreenSwitch::timerFullScreenTick);
}

void FullScreenSwitch::reset()
{
    isFullScreen_ = false;
    guard_ = true;
}

void FullScreenSwitch::toggle()
{
    isFullScreen_ = !isFullScreen_;
    timerFullScreen_.start();
}

void FullScreenSwitch::fullScreen(bool full)
{
    if (!guard_)
        return;
    guard_ = false;
    toolBar_.setVisible(!full);
    statusBar_.setVisible(!full);
    guard_ = true;
}

void FullScreenSwitch::timerFullScreenTick()
{
    timerFullScreen_.stop();
    fullScreen(isFullScreen_);
}

}  // namespace shell
