#include "manager/shell/mainwindow/FullScreenSwitch.h"

#include <QAction>
#include <QWidget>

namespace shell {

FullScreenSwitch::FullScreenSwitch(
    QWidget& toolBar, QWidget& statusBar, QAction& command, std::chrono::milliseconds delay)
    : toolBar_(toolBar), statusBar_(statusBar), command_(command)
{
    timerFullScreen_.setSingleShot(true);
    timerFullScreen_.setInterval(delay);
    connect(&timerFullScreen_, &QTimer::timeout, this, &FullScreenSwitch::timerFullScreenTick);
    // After the click's own handling: a click that was ignored leaves the check as the flag is.
    connect(&command_, &QAction::triggered, this, &FullScreenSwitch::showFlag);
}

void FullScreenSwitch::reset()
{
    isFullScreen_ = false;
    guard_ = true;
    showFlag();
}

void FullScreenSwitch::toggle()
{
    isFullScreen_ = !isFullScreen_;
    showFlag();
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

// Checking an action raises no click.
void FullScreenSwitch::showFlag()
{
    command_.setChecked(isFullScreen_);
}

void FullScreenSwitch::timerFullScreenTick()
{
    timerFullScreen_.stop();
    fullScreen(isFullScreen_);
}

}  // namespace shell
