/*
 * Sorts the focus events of toolbar controls by their reason, remembering in chosen_ the control
 * that the operator entered and sending other arrivals on to the holder.
 */
#include "manager/devicewindow/window/KeyFocus.h"

#include <QEvent>
#include <QFocusEvent>
#include <QWidget>

namespace devicewindow {

KeyFocus::KeyFocus(QWidget& holder) : holder_(holder)
{
    holder_.setFocusPolicy(Qt::StrongFocus);
}

bool KeyFocus::toolBarFocus(QWidget& control, const QFocusEvent& event)
{
    const Qt::FocusReason reason = event.reason();
    if (event.type() == QEvent::FocusOut) {
        // Leaving for another program keeps chosen_, so the return is recognised; leaving by a
        // click elsewhere forgets it.
        if (!comesBack(reason))
            chosen_ = nullptr;
        return false;
    }
    if (event.type() != QEvent::FocusIn)
        return false;
    if (givenByOperator(reason)) {
        chosen_ = &control;
        return false;
    }
    // A disabled holder cannot take the focus, so the control keeps it then.
    if ((comesBack(reason) && chosen_ == &control) || !holder_.isEnabled())
        return false;
    holder_.setFocus(reason);
    return true;
}

bool KeyFocus::givenByOperator(Qt::FocusReason reason)
{
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
        || reason == Qt::ShortcutFocusReason;
}

bool KeyFocus::comesBack(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
}

}  // namespace devicewindow
