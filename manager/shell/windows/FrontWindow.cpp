#include "manager/shell/windows/FrontWindow.h"

#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <utility>

namespace shell {

namespace {

bool holdsFocus(const QWidget& widget)
{
    const QWidget* focused = QApplication::focusWidget();
    return focused && (focused == &widget || widget.isAncestorOf(focused));
}

bool isShownInFront(const QMdiSubWindow& child)
{
    return !child.isHidden() && !child.isMinimized();
}

}  // namespace

FrontWindow::FrontWindow(QMdiArea& area, TakesMaximised takesMaximised, CameForward cameForward)
    : area_(area), takesMaximised_(std::move(takesMaximised)), cameForward_(std::move(cameForward))
{
    area.viewport()->installEventFilter(this);
    for (QMdiSubWindow* child : area.subWindowList())
        watch(child);
}

// A child is polished, whole, before it is first shown: only a shown child can hold the front.
bool FrontWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildPolished:
        if (watched == area_.viewport())
            watch(static_cast<QChildEvent*>(event)->child());
        break;
    case QEvent::Close:
        if (auto* child = qobject_cast<QMdiSubWindow*>(watched))
            closing(*child);
        break;
    case QEvent::Hide:
        // Hidden itself, not with the main window.
        if (auto* child = qobject_cast<QMdiSubWindow*>(watched); child && child->isHidden() && !event->spontaneous())
            hiding(*child);
        break;
    case QEvent::WindowStateChange:
        if (auto* child = qobject_cast<QMdiSubWindow*>(watched); child && !child->isHidden() && child->isMinimized()) {
            const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
            if (!before.testFlag(Qt::WindowMinimized))
                minimising(*child, before.testFlag(Qt::WindowMaximized));
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FrontWindow::watch(QObject* child)
{
    if (auto* window = qobject_cast<QMdiSubWindow*>(child)) {
        window->removeEventFilter(this);
        window->installEventFilter(this);
    }
}

// With no child active, the area's own focus belongs to whatever comes forward.
bool FrontWindow::inFront(const QMdiSubWindow& child) const
{
    const QMdiSubWindow* active = area_.activeSubWindow();
    return active == &child || holdsFocus(child) || (!active && holdsFocus(area_));
}

void FrontWindow::closing(QMdiSubWindow& child)
{
    closing_ = {&child, inFront(child)};
    settleLater();
}

// The front is taken before the focus leaves the hidden child and any other child is raised.
void FrontWindow::hiding(QMdiSubWindow& child)
{
    const bool wasClosedInFront = closing_.child == &child && closing_.inFront;
    if (!wasClosedInFront && !inFront(child))
        return;
    going_ = {&child, frontChild(), child.isMaximized() || (going_.child && going_.maximised), true};
    settleLater();
}

// The area makes a child it minimises active even from behind: it goes from the front in
// either case, unless another child in front is going already.
void FrontWindow::minimising(QMdiSubWindow& child, bool wasMaximised)
{
    const bool wasInFront = inFront(child);
    if (!wasInFront && going_.child)
        return;
    going_ = {&child, frontChild(), wasMaximised || (going_.child && going_.maximised), wasInFront};
    settleLater();
}

void FrontWindow::settleLater()
{
    if (settling_)
        return;
    settling_ = true;
    QTimer::singleShot(0, this, &FrontWindow::settle);
}

void FrontWindow::settle()
{
    settling_ = false;
    closing_ = {};
    const Going going = std::exchange(going_, {});
    if (!going.child || isShownInFront(*going.child) || going.child->mdiArea() != &area_)
        return;
    if (!going.inFront && area_.activeSubWindow() != going.child)
        return;
    QMdiSubWindow* front = comingForward(going);
    if (area_.activeSubWindow() != front)
        area_.setActiveSubWindow(front);
    if (front && going.maximised && !front->isMaximized() && takesMaximised_(*front))
        front->showMaximized();
    QWidget& takesKeys = front ? static_cast<QWidget&>(*front) : static_cast<QWidget&>(area_);
    if (!holdsFocus(takesKeys))
        takesKeys.setFocus(Qt::ActiveWindowFocusReason);
    // A child minimised from behind gives the front back to the child that held it.
    if (going.inFront)
        cameForward_(front);
}

QMdiSubWindow* FrontWindow::comingForward(const Going& going) const
{
    if (QMdiSubWindow* active = area_.activeSubWindow(); active && isShownInFront(*active))
        return active;
    if (going.front && isShownInFront(*going.front))
        return going.front;
    return frontChild();
}

// Minimised children stay where they are, as the window manager leaves minimised windows.
QMdiSubWindow* FrontWindow::frontChild() const
{
    const QList<QMdiSubWindow*> stacked = area_.subWindowList(QMdiArea::StackingOrder);
    for (auto child = stacked.crbegin(); child != stacked.crend(); ++child) {
        if (isShownInFront(**child))
            return *child;
    }
    return nullptr;
}

}  // namespace shell
