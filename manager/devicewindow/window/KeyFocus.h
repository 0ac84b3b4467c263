#pragma once

#include <QPointer>
#include <Qt>

class QFocusEvent;
class QWidget;

namespace devicewindow {

// Where the window's keys go. The window itself (holder) takes the focus of a click on its
// traces or frame, and every focus that activation hands out: a toolbar control (the site and
// alias boxes, the lists) keeps the focus only when the operator clicked or tabbed into it, or
// when it comes back to the control the operator was in (the program or a popup list was left
// and came back). So "-" after a tile, a click on a title bar or a window that went above
// changes the gain rather than typing into the site.
class KeyFocus {
public:
    // holder takes the focus: its policy is set here.
    explicit KeyFocus(QWidget& holder);

    // A focus event of a control on the window's toolbars; true when the control is not to
    // have it: the focus has gone on to the holder.
    bool toolBarFocus(QWidget& control, const QFocusEvent& event);

private:
    static bool givenByOperator(Qt::FocusReason reason);
    // The focus left the program or went to a popup and comes back where it was.
    static bool comesBack(Qt::FocusReason reason);

    QWidget& holder_;
    // The control the operator went into, while the focus is there.
    QPointer<QWidget> chosen_;
};

}  // namespace devicewindow
