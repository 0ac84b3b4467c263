#pragma once

class QMdiSubWindow;

namespace shell {

// What a window manager does when the active window goes, done for the main window's children:
// the main window's area leaves a hidden child active, its focus on the hidden child's widgets,
// and the child that comes to the front inactive.
class FrontWindow {
public:
    // After hidden was hidden: when it was the active child or held the keys, the shown child in
    // front of the others becomes active and takes the keys; with none shown, the area takes them.
    static void activateAfterHiding(QMdiSubWindow& hidden);

private:
    static QMdiSubWindow* frontChild(const QMdiSubWindow& hidden);
};

}  // namespace shell
