#include "manager/shell/windows/FrontWindow.h"

#include <QApplication>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace shell {

void FrontWindow::activateAfterHiding(QMdiSubWindow& hidden)
{
    QMdiArea* area = hidden.mdiArea();
    if (!area || !hidden.isHidden())
        return;
    const QWidget* focused = QApplication::focusWidget();
    const bool heldKeys = focused && (focused == &hidden || hidden.isAncestorOf(focused));
    if (area->activeSubWindow() != &hidden && !heldKeys)
        return;
    QMdiSubWindow* front = frontChild(hidden);
    area->setActiveSubWindow(front);
    QWidget& takesKeys = front ? static_cast<QWidget&>(*front) : static_cast<QWidget&>(*area);
    focused = QApplication::focusWidget();
    if (!focused || (focused != &takesKeys && !takesKeys.isAncestorOf(focused)))
        takesKeys.setFocus(Qt::ActiveWindowFocusReason);
}

// Minimised children stay where they are, as the window manager leaves minimised windows.
QMdiSubWindow* FrontWindow::frontChild(const QMdiSubWindow& hidden)
{
    const QList<QMdiSubWindow*> stacked = hidden.mdiArea()->subWindowList(QMdiArea::StackingOrder);
    for (auto child = stacked.crbegin(); child != stacked.crend(); ++child) {
        if (*child != &hidden && !(*child)->isHidden() && !(*child)->isMinimized())
            return *child;
    }
    return nullptr;
}

}  // namespace shell
