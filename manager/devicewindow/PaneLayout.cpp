/*
 * Works out where the split line lies from the window's inner height and fits the trace pane above
 * it. Changes to the alarm pane or to the line's share are stored in the window state first and
 * then go through resize, which places the pane and, for a bound window, copies the geometry into
 * its record. Panning and rotation go to the plotter instead, each behind a flag that stops nested
 * calls.
 */
#include "manager/devicewindow/PaneLayout.h"

#include "manager/devicewindow/FormPlotter.h"
#include "manager/devicewindow/SplitSurface.h"
#include "manager/shell/Twips.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/widget/PlotterWidget.h"

#include <QMdiSubWindow>

#include <algorithm>
#include <cmath>

namespace devicewindow {

namespace {

// The trace pane ends this far above the split line.
constexpr int kTracePaneGap = 100;

}  // namespace

int PaneLayout::splitLineY() const
{
    const WindowState& state = form_.state();
    const int height = form_.frame().scaleHeight();
    // The stored value is a share of the height: 6000 twips at 0.75 put the line at 4500, and the
    // pane above it ends at 4400.
    return state.enabledWindowAlarm ? static_cast<int>(std::lround(height * state.lineHorizontalValue)) : height;
}

void PaneLayout::placeTracePane()
{
    WindowFrame& frame = form_.frame();
    const int y = splitLineY();
    const int width = frame.scaleWidth();
    const int height = std::abs(y - kTracePaneGap);
    WindowFrame::place(frame.PictureWindowTraces(), 0, 0, width, height);
    WindowFrame::place(frame.PlotterTraces(), 0, 0, width, height);
    frame.surface().setSplitLine(shell::twipsToPixels(y));
}

void PaneLayout::resize()
{
    WindowState& state = form_.state();
    if (!state.resizable || form_.subWindow().isMinimized() || form_.frame().scaleHeight() <= 0)
        return;
    placeTracePane();
    if (state.indexDeviceConfig != -1)
        storeGeometry();
}

void PaneLayout::storeGeometry()
{
    const shell::FormGeometry place = form_.geometryTwips();
    shell::DeviceConfigBlock2& block = form_.deviceConfig().block2;
    block.top = place.top;
    block.left = place.left;
    block.height = place.height;
    block.width = place.width;
    block.windowState = place.state;
}

void PaneLayout::setEnabledWindowAlarm(bool en)
{
    WindowState& state = form_.state();
    // Resetting the share means that a pane switched on later starts with the line at the bottom,
    // not at its old place.
    if (!en)
        state.lineHorizontalValue = 1.0F;
    state.enabledWindowAlarm = en;
    resize();
}

void PaneLayout::setLineHorizontalValue(float& percent)
{
    WindowState& state = form_.state();
    if (!state.enabledWindowAlarm)
        return;
    percent = std::clamp(percent, 0.0F, 1.0F);
    state.lineHorizontalValue = percent;
    resize();
}

void PaneLayout::setMovingTraces(bool panning)
{
    WindowState& state = form_.state();
    if (!state.movingTracesEnabled)
        return;
    // While the flag is down, a call that comes back here from setPanning returns at once.
    state.movingTracesEnabled = false;
    form_.plotter().setPanning(panning);
    state.movingTracesEnabled = true;
}

void PaneLayout::setRotate(bool vertical)
{
    WindowState& state = form_.state();
    if (!state.rotateEnabled)
        return;
    state.rotateEnabled = false;
    form_.plotter().setVertical(vertical);
    form_.plotter().Redraw();
    state.rotateEnabled = true;
}

}  // namespace devicewindow
