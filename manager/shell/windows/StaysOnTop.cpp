/*
 * Leaves the window alone when the flag already stands as asked, which spares a needless hide and
 * show.
 */
#include "manager/shell/windows/StaysOnTop.h"

#include <QWidget>

namespace shell {

void StaysOnTop::set(QWidget& window, bool onTop)
{
    if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    // Read before the flag changes, since setWindowFlag hides the window.
    const bool shown = window.isVisible();
    window.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    window.setVisible(shown);
}

}  // namespace shell
