/*
 * Works the main window's tools by key, with presses and releases meeting in setPressed().
 */
#include "manager/testbench/MainToolbar.h"

#include "manager/shell/mainwindow/MDIFormMain.h"
#include "manager/shell/tools/ToolSet.h"

namespace testbench {

bool MainToolbar::isPressed(const QString& key) const
{
    return main_.tool(key).isPressed();
}

void MainToolbar::setPressed(const QString& key, bool pressed)
{
    main_.toolSet().setPressed(key, pressed, true);
}

void MainToolbar::pressIfReleased(const QString& key)
{
    if (!isPressed(key))
        press(key);
}

// A tool already released is left alone and gives false, so a caller can skip what should follow a
// real release, as prepareFullTest() skips its pause.
bool MainToolbar::releaseIfPressed(const QString& key)
{
    if (!isPressed(key))
        return false;
    release(key);
    return true;
}

void MainToolbar::selectEntry(const QString& key, int index)
{
    main_.toolSet().setComboIndex(key, index);
}

}  // namespace testbench
