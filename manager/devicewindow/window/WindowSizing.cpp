/*
 * Handles changes of the window's geometry: dragging the split line, switching full screen and
 * placing by code. A drag runs from splitLineDown through splitLineMove to splitLineUp, with its
 * flags in the shared WindowState. The line's position is kept there as a share of the surface
 * height, and PaneLayout works out the panes from it.
 */
#include "manager/devicewindow/window/WindowSizing.h"

#include "manager/devicewindow/panes/PaneLayout.h"
#include "manager/devicewindow/window/SplitSurface.h"
#include "manager/devicewindow/window/WindowFrame.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/shell/common/ProgramGlobals.h"
#include "manager/shell/ports/FleetPort.h"

#include <QToolBar>
#include <QToolButton>

#include <utility>

namespace devicewindow {

namespace {

const char* const kFullScreenBars[] = {"ToolBarTop", "ToolBarRight", "ToolBarLeft", "ToolBarBottom"};

}  // namespace

WindowSizing::WindowSizing(WindowState& state, WindowFrame& frame, PaneLayout& layout, QWidget& window,
    const shell::ProgramGlobals& globals, shell::FleetPort& fleet, Placer placeQuietly)
    : state_(state),
      frame_(frame),
      layout_(layout),
      window_(window),
      globals_(globals),
      fleet_(fleet),
      placeQuietly_(std::move(placeQuietly))
{
}

void WindowSizing::splitLineDown()
{
    state_.enabledMoveLineHorizontal = true;
}

void WindowSizing::splitLineMove(int y, bool leftHeld)
{
    SplitSurface& surface = frame_.surface();
    // enabledMoving blocks a move that arrives while the layout is still running. The height check
    // prevents a division by zero; y 300 on a surface 600 high stores 0.5.
    if (leftHeld && state_.enabledMoveLineHorizontal && !state_.enabledMoving && surface.height() > 0) {
        state_.enabledMoving = true;
        state_.lineHorizontalValue = static_cast<float>(y) / static_cast<float>(surface.height());
        layout_.resize();
        state_.enabledMoving = false;
        surface.update();
    }
    if (state_.enabledWindowAlarm)
        surface.setCursor(Qt::SizeVerCursor);
}

void WindowSizing::splitLineUp()
{
    state_.enabledMoveLineHorizontal = false;
    frame_.surface().unsetCursor();
}

void WindowSizing::fullScreen(bool full)
{
    state_.isFullScreen = full;
    frame_.CommandNormalSize().setVisible(full);
    for (const char* name : kFullScreenBars) {
        // Touches a bar only if its state must change: a shown one when going full, a hidden one
        // when coming back. isHidden gives the bar's own setting, whereas isVisible would also be
        // false whenever the window is hidden.
        if (QToolBar* bar = window_.findChild<QToolBar*>(QString::fromLatin1(name)); bar && !bar->isHidden() == full)
            bar->setVisible(!full);
    }
}

void WindowSizing::commandNormalSizeClick()
{
    if (globals_.allDevicesMode)
        fleet_.setFullScreenAll(false);
    else
        fullScreen(false);
}

void WindowSizing::setBounds(std::int32_t top, std::int32_t left, std::int32_t height, std::int32_t width)
{
    placeQuietly_(top, left, height, width);
    // Set before the layout call, so that the layout already sees the window as resizable.
    state_.resizable = true;
    layout_.resize();
}

}  // namespace devicewindow
