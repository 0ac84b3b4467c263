#pragma once

#include <QImage>

class QMdiSubWindow;

namespace devicewindow {

// A window as a person sees it, frame and title bar included, 1:1 in pixels. A minimised window
// is pictured at its normal size, not as its title shelf, and stays minimised.
class WindowGrab {
public:
    static QImage picture(QMdiSubWindow& window);

private:
    static QImage renderedAtNormalSize(QMdiSubWindow& window);
};

}  // namespace devicewindow
