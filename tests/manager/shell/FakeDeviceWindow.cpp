/*
 * Stands in for a device window in shell tests by driving a real MDI child, so visibility, focus
 * and geometry are Qt's own. Restore, focus and unload requests go into a call list owned by the
 * test, tagged with the window's index, so several windows can share one list and show their
 * order.
 */
#include "tests/manager/shell/FakeDeviceWindow.h"

#include "iozelvark/IOZelvark.h"
#include "manager/shell/Twips.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace shelltest {

// The area takes over the subwindow and its widget, so neither is deleted here.
FakeDeviceWindow::FakeDeviceWindow(QMdiArea& area, int index, QStringList& calls)
    : index_(index), calls_(calls), widget_(new QWidget), subWindow_(area.addSubWindow(widget_))
{
    subWindow_->setObjectName(QStringLiteral("deviceWindow%1").arg(index));
    subWindow_->resize(200, 150);
    subWindow_->hide();
}

FakeDeviceWindow::~FakeDeviceWindow() = default;

iozelvark::IOZelvark& FakeDeviceWindow::control()
{
    if (!control_)
        control_ = std::make_unique<iozelvark::IOZelvark>();
    return *control_;
}

void FakeDeviceWindow::showWindow()
{
    subWindow_->show();
}

void FakeDeviceWindow::hideWindow()
{
    subWindow_->hide();
}

void FakeDeviceWindow::restoreWindow()
{
    calls_.append(QStringLiteral("restore(%1)").arg(index_));
    subWindow_->showNormal();
}

void FakeDeviceWindow::focusWindow()
{
    calls_.append(QStringLiteral("focus(%1)").arg(index_));
    subWindow_->mdiArea()->setActiveSubWindow(subWindow_);
}

// State is 1 for minimized, 2 for maximized and 0 otherwise.
shell::FormGeometry FakeDeviceWindow::geometryTwips() const
{
    const QRect place = subWindow_->geometry();
    const std::int16_t state = subWindow_->isMinimized() ? 1 : subWindow_->isMaximized() ? 2 : 0;
    return {1, shell::pixelsToTwips(place.top()), shell::pixelsToTwips(place.left()), shell::pixelsToTwips(place.height()),
        shell::pixelsToTwips(place.width()), state};
}

// Only records the request and gives the test's answer; the subwindow stays.
bool FakeDeviceWindow::unload()
{
    calls_.append(QStringLiteral("unload(%1)").arg(index_));
    return readyToClose;
}

}  // namespace shelltest
