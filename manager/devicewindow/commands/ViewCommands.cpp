/*
 * Carries out the toolbar's view commands either on this window's own parts or, in all-devices
 * mode, through the fleet. Each command tests the mode once and makes a single call, so a click
 * never acts both ways. Toggles pass on the present state of their tool instead of flipping a
 * stored one, so tool and view agree after repeated clicks. The split line differs: its position
 * is kept in the window state and changed step by step.
 */
#include "manager/devicewindow/commands/ViewCommands.h"

#include "manager/devicewindow/commands/KeyStepping.h"
#include "manager/devicewindow/paging/StoredTracePaging.h"
#include "manager/devicewindow/pictures/WindowSnapshot.h"
#include "manager/devicewindow/panes/PaneLayout.h"
#include "manager/devicewindow/panes/TraceGainsAndGrid.h"
#include "manager/devicewindow/toolbars/ViewComboTools.h"
#include "manager/devicewindow/window/DeviceWindowContext.h"
#include "manager/devicewindow/window/WindowSizing.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/shell/common/ProgramGlobals.h"
#include "manager/shell/ports/FleetPort.h"
#include "manager/shell/tools/ToolSet.h"

namespace devicewindow {

bool ViewCommands::pressed(const char* key) const
{
    return tools_.tool(QString::fromLatin1(key)).isPressed();
}

bool ViewCommands::allDevices() const
{
    return context_.globals.allDevicesMode;
}

// The step counts entries. For this window setUpDown checks the ends of the list, so no limit is
// needed here.
void ViewCommands::stepList(const char* listKey, int step)
{
    const QString key = QString::fromLatin1(listKey);
    if (allDevices())
        context_.fleet.setUpDownAll(key, step);
    else
        parts_.stepping.setUpDown(key, step);
}

void ViewCommands::gridShow()
{
    // Both tools are read whichever was clicked, since the call sets grid and subgrid together and
    // would otherwise lose the other one's state.
    const bool grid = pressed("ID_GridDivision");
    const bool subGrid = pressed("ID_SubGridDivision");
    if (allDevices())
        context_.fleet.setGridShowAll(grid, subGrid);
    else
        parts_.gains.setGridShow(grid, subGrid);
}

void ViewCommands::rotate()
{
    const bool vertical = pressed("ID_Rotate");
    if (allDevices())
        context_.fleet.setRotateAll(vertical);
    else
        parts_.layout.setRotate(vertical);
}

void ViewCommands::movingTraces()
{
    const bool panning = pressed("ID_MovingTraces");
    if (allDevices())
        context_.fleet.setMovingTracesAll(panning);
    else
        parts_.layout.setMovingTraces(panning);
}

void ViewCommands::moveSplitLine(double step)
{
    // The sum is stored before the mode is tested, so clicks add up in both modes: 0.5 with a step
    // of 0.1 becomes 0.6, then 0.7. In all-devices mode the fleet receives this window's resulting
    // position, not the step.
    state_.lineHorizontalValue = static_cast<float>(static_cast<double>(state_.lineHorizontalValue) + step);
    if (allDevices())
        context_.fleet.setHorizontalAll(state_.lineHorizontalValue);
    else
        parts_.stepping.setHorizontal(state_.lineHorizontalValue);
}

// Only switches full screen on; no tool state is read, so a second click asks for the same again.
void ViewCommands::fullScreen()
{
    if (allDevices())
        context_.fleet.setFullScreenAll(true);
    else
        parts_.sizing.fullScreen(true);
}

void ViewCommands::toolBarHidden()
{
    const bool hidden = pressed("ID_ToolBarUpDown");
    if (allDevices())
        context_.fleet.setToolBarHiddenAll(hidden ? 1 : 0);
    else
        parts_.viewTools.setToolBarHidden(hidden);
}

void ViewCommands::snapshot()
{
    if (allDevices())
        context_.fleet.snapshotAll();
    else
        parts_.pictures.Snapshot();
}

// No amount is passed here or in next; how far a page moves is left to the part that is called.
void ViewCommands::back()
{
    if (allDevices())
        context_.fleet.backViewAll();
    else
        parts_.paging.backView();
}

void ViewCommands::next()
{
    if (allDevices())
        context_.fleet.nextViewAll();
    else
        parts_.paging.nextView();
}

}  // namespace devicewindow
