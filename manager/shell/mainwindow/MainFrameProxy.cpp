/*
 * Forwards each call to the attached main frame, or gives a fixed answer while there is none. The
 * pointer starts as null and is tested on every forwarded call, so helpers can hold the proxy from
 * the start and reach the real window as soon as attach has run. Nothing is stored for later: a
 * change made before the attach is not repeated after it. The frame is not owned, so it must be
 * detached with null before it goes if calls can still come.
 */
#include "manager/shell/mainwindow/MainFrameProxy.h"

#include "manager/shell/windows/ScreenInfo.h"

namespace shell {

// Keeps a reference only, so the screen information must outlive the proxy.
MainFrameProxy::MainFrameProxy(const ScreenInfo& screen) : screen_(screen) {}

// With no frame, 0 here and in left, together with the screen's size, describes one full-screen
// rectangle.
int MainFrameProxy::top() const
{
    return frame_ ? frame_->top() : 0;
}

int MainFrameProxy::left() const
{
    return frame_ ? frame_->left() : 0;
}

int MainFrameProxy::height() const
{
    return frame_ ? frame_->height() : screen_.heightTwips();
}

int MainFrameProxy::width() const
{
    return frame_ ? frame_->width() : screen_.widthTwips();
}

// With no frame there are no borders to take off, so the inner size equals the outer one.
int MainFrameProxy::innerHeight() const
{
    return frame_ ? frame_->innerHeight() : screen_.heightTwips();
}

int MainFrameProxy::innerWidth() const
{
    return frame_ ? frame_->innerWidth() : screen_.widthTwips();
}

void MainFrameProxy::setToolVisible(const QString& key, bool visible)
{
    if (frame_)
        frame_->setToolVisible(key, visible);
}

void MainFrameProxy::setToolCaption(const QString& key, const QString& caption)
{
    if (frame_)
        frame_->setToolCaption(key, caption);
}

void MainFrameProxy::setToolEnabled(const QString& key, bool enabled)
{
    if (frame_)
        frame_->setToolEnabled(key, enabled);
}

// Without a frame every tool counts as released.
bool MainFrameProxy::isToolPressed(const QString& key) const
{
    return frame_ && frame_->isToolPressed(key);
}

void MainFrameProxy::setStatusWindowText(const QString& text)
{
    if (frame_)
        frame_->setStatusWindowText(text);
}

void MainFrameProxy::setStatusText(const QString& text)
{
    if (frame_)
        frame_->setStatusText(text);
}

void MainFrameProxy::setStatusNotice(const QString& text)
{
    if (frame_)
        frame_->setStatusNotice(text);
}

void MainFrameProxy::refreshStatusBar()
{
    if (frame_)
        frame_->refreshStatusBar();
}

void MainFrameProxy::setTimerSendMailTag(const QString& tag)
{
    if (frame_)
        frame_->setTimerSendMailTag(tag);
}

bool MainFrameProxy::isTimerSendMailRunning() const
{
    return frame_ && frame_->isTimerSendMailRunning();
}

// Events reported before a frame is attached are not counted later.
void MainFrameProxy::addAlarmEvents(std::int32_t events)
{
    if (frame_)
        frame_->addAlarmEvents(events);
}

bool MainFrameProxy::toSendMail(std::int16_t window)
{
    return frame_ && frame_->toSendMail(window);
}

void MainFrameProxy::startTimerSendMail()
{
    if (frame_)
        frame_->startTimerSendMail();
}

void MainFrameProxy::activeIDAlertButton(bool active)
{
    if (frame_)
        frame_->activeIDAlertButton(active);
}

}  // namespace shell
