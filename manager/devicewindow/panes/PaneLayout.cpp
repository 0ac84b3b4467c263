/*
 * Measures the window, has PaneGeometry work out the places, and moves the widgets to them. A
 * resize first settles the toolbar rows, since they change the height left for the panes, then
 * places the trace pane, then the alarm pane below the split line, and last stores the window's
 * place. Flags in the window state keep these steps from being entered again while they run.
 * Geometry is in twips, while Qt's own positions and the split line are in pixels, so values are
 * converted where the two meet.
 */
#include "manager/devicewindow/panes/PaneLayout.h"

#include "manager/devicewindow/toolbars/ToolBarRows.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/devicewindow/window/SplitSurface.h"
#include "manager/shell/common/HalfEven.h"
#include "manager/shell/windows/Twips.h"
#include "platform/sync/PumpUntil.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/objects/labels/Label.h"
#include "plotter/widget/PlotterWidget.h"

#include <QFrame>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <thread>

namespace devicewindow {

namespace {

constexpr std::int16_t kTextRotate0 = 0;
constexpr std::int16_t kTextRotate90Ccw = 2;
// The sign gives the direction: a negative count makes a negative step, which moves the strip up.
constexpr int kSlideInSteps = -15;
constexpr int kSlideOutSteps = 20;
constexpr int kLinesPerTrace = 2;

// Restores a re-entry flag when the switch that cleared it ends.
class FlagOff {
public:
    // The destructor sets the flag to true whatever it was before, so a caller must first check
    // that it is true.
    explicit FlagOff(bool& flag) : flag_(flag) { flag_ = false; }
    ~FlagOff() { flag_ = true; }
    FlagOff(const FlagOff&) = delete;
    FlagOff& operator=(const FlagOff&) = delete;

private:
    bool& flag_;
};

}  // namespace

// The surface is the frame's parent and so deletes it. The frame stays hidden until the alarm pane
// is turned on.
PaneLayout::PaneLayout(FormPlotter& form) : form_(form), frameAlarm_(new QFrame(&form.frame().surface()))
{
    frameAlarm_->setObjectName(QStringLiteral("FrameAlarm"));
    frameAlarm_->hide();
}

PaneGeometry PaneLayout::geometry() const
{
    return geometry(form_.frame().scaleHeight());
}

PaneGeometry PaneLayout::geometry(int scaleHeight) const
{
    const WindowState& state = form_.state();
    const WindowFrame& frame = form_.frame();
    const InfoBanner& banner = form_.banner();
    const QToolButton& normalSize = frame.CommandNormalSize();
    PaneGeometry::Inputs in;
    in.scaleWidth = frame.scaleWidth();
    in.scaleHeight = scaleHeight;
    in.width = form_.geometryTwips().width;
    in.lineHorizontalValue = state.lineHorizontalValue;
    in.alarmPaneOn = state.enabledWindowAlarm;
    in.alarmPaneLeast = state.enabledWindowAlarm ? form_.alarms().leastHeight() : 0;
    in.isFile = state.isFile;
    in.stripHeight = shell::pixelsToTwips(frame.PictureScrollHorizontal().height());
    // isHidden tells whether the button itself was hidden, so it also gives the right answer while
    // the window is not yet on screen.
    in.normalSizeShown = !normalSize.isHidden();
    in.normalSizeWidth = shell::pixelsToTwips(normalSize.width());
    // A length of 0 makes compute leave the banner font at -1, and placeTracePane then does not
    // touch the labels.
    in.bannerLength = banner.hasLabels() ? static_cast<int>(banner.bannerText().size()) : 0;
    in.kindOfChannels = form_.engine().kindOfChannels();
    return PaneGeometry::compute(in);
}

// The toolbar rows are fitted before the central part's height is judged: a window made too short
// for its rows apart has no central part at all until they stand in one row.
void PaneLayout::resize()
{
    WindowState& state = form_.state();
    // resizeTrace clears resizable while it places widgets, so a resize set off by that returns
    // here.
    if (!state.resizable || form_.subWindow().isMinimized())
        return;
    fitToolBarRows();
    if (form_.frame().scaleHeight() <= 0)
        return;
    resizeTrace();
    resizeLineHorizontal();
    placeAlarmFrame();
    form_.alarms().resizeAlarm();
    // Without a device configuration, index -1, there is no place to keep the geometry.
    if (state.indexDeviceConfig != -1)
        storeGeometry();
}

void PaneLayout::fitToolBarRowsToWindow()
{
    if (form_.state().resizable && !form_.subWindow().isMinimized())
        fitToolBarRows();
}

// A short window gives its height to the traces first: two lines of its names' height for each
// shown channel, one for the name and one for the trace beside it. Judged by the height the rows
// apart would leave, whichever way they stand now, so that standing them in one row does not undo
// itself; standing apart again waits for a line more than the traces need.
void PaneLayout::fitToolBarRows()
{
    ToolBarRows& rows = form_.toolBarRows();
    const int line = nameLineHeight();
    // With 8 traces and names 14 pixels high the need is 224 pixels, or 238 once in one row. A
    // plotter of 230 pixels therefore keeps whichever way the rows stand, and they do not flip to
    // and fro around one height.
    const int need = kLinesPerTrace * line * form_.plotter().NumTracesVisible() + (rows.inOneRow() ? line : 0);
    const PaneGeometry apart = geometry(shell::pixelsToTwips(rows.centralHeightApart()));
    // The need is in pixels and the geometry in twips, so the height is converted before the two
    // are compared.
    rows.setOneRow(shell::twipsToPixels(apart.plotter.height) < need);
}

// The tallest name among the visible traces, in pixels; 0 when none is visible. A name's place in
// the list is its trace's number.
int PaneLayout::nameLineHeight() const
{
    const plotter::PlotterCore& plotter = form_.plotter();
    int line = 0;
    const plotter::LabelList& names = plotter.traceLabels();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (plotter.TraceVisible(static_cast<std::int16_t>(i)))
            line = std::max(line, names[i]->textHeight());
    }
    return line;
}

void PaneLayout::resizeTrace()
{
    WindowState& state = form_.state();
    if (!state.resizable)
        return;
    // Cleared for the placing and drawing below, so that a nested resize cannot start a second
    // layout from half-placed widgets.
    state.resizable = false;
    placeTracePane();
    form_.plotter().Redraw();
    form_.gainMoving();
    state.resizable = true;
}

void PaneLayout::placeTracePane()
{
    // Taken once, before anything moves, so that all widgets are placed from the same measures.
    const PaneGeometry pane = geometry();
    WindowFrame& frame = form_.frame();
    applyStepTools(pane);
    frame.surface().setSplitLine(shell::twipsToPixels(pane.splitY));
    WindowFrame::place(frame.PictureWindowTraces(), 0, 0, pane.traces.width, pane.traces.height);
    WindowFrame::place(frame.PlotterTraces(), pane.plotter.left, pane.plotter.top, pane.plotter.width,
        pane.plotter.height);
    // A font size is given only when the labels exist and hold a text, so their indexes can be
    // used without another check.
    if (pane.bannerFont != -1)
        applyBannerFont(pane.bannerFont);
    QToolButton& normalSize = frame.CommandNormalSize();
    normalSize.move(shell::twipsToPixels(pane.normalSizeLeft), normalSize.y());
    QProgressBar& progress = frame.ProgressBarImport();
    // The geometry gives the bar only its left and width, so top and height are read back from the
    // widget.
    WindowFrame::place(progress, pane.progress.left, shell::pixelsToTwips(progress.y()), pane.progress.width,
        shell::pixelsToTwips(progress.height()));
    QWidget& strip = frame.PictureScrollHorizontal();
    WindowFrame::place(strip, shell::pixelsToTwips(strip.x()), pane.strip.top, pane.strip.width, pane.strip.height);
    QScrollBar& scroll = frame.ScrollHorizontal();
    WindowFrame::place(scroll, shell::pixelsToTwips(scroll.x()), shell::pixelsToTwips(scroll.y()), pane.scrollWidth,
        shell::pixelsToTwips(scroll.height()));
}

void PaneLayout::applyStepTools(const PaneGeometry& pane)
{
    for (std::size_t i = 0; i < PaneGeometry::kStepTools.size(); ++i) {
        // The condition asks whether there is a value, not whether it is true: false hides the
        // tool, no value leaves it as it is.
        if (const std::optional<bool> visible = pane.stepToolVisible[i])
            form_.tools().tool(QString::fromLatin1(PaneGeometry::kStepTools[i])).setVisible(*visible);
    }
}

void PaneLayout::applyBannerFont(int size)
{
    plotter::PlotterCore& plotter = form_.plotter();
    const InfoBanner& banner = form_.banner();
    for (const std::int16_t index : banner.labelIndexes())
        plotter.setLabelFontSize(index, static_cast<std::int16_t>(size));
}

void PaneLayout::resizeLineHorizontal()
{
    // Only asks for a repaint, which Qt does later from the event loop; the split line itself was
    // set by placeTracePane.
    form_.frame().surface().update();
}

void PaneLayout::placeAlarmFrame()
{
    if (!form_.state().enabledWindowAlarm)
        return;
    const WindowFrame& frame = form_.frame();
    const int y = splitLineY();
    // A split line below the client area gives a height of 0 rather than a negative one.
    WindowFrame::place(*frameAlarm_, 0, y, frame.scaleWidth(), std::max(frame.scaleHeight() - y, 0));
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
    // Back to the full height, so the pane opens at its least height when it is next turned on,
    // unless a new value comes first.
    if (!en)
        state.lineHorizontalValue = 1.0F;
    // Set before resize, which reads it both for the split line and for placing the alarm frame.
    state.enabledWindowAlarm = en;
    resize();
    shell::ToolSet& tools = form_.tools();
    tools.tool(QStringLiteral("ID_HorizontalUp")).setVisible(en);
    tools.tool(QStringLiteral("ID_HorizontalDown")).setVisible(en);
    frameAlarm_->setVisible(en);
}

void PaneLayout::setLineHorizontalValue(float& percent)
{
    WindowState& state = form_.state();
    if (!state.enabledWindowAlarm)
        return;
    // The limited value also goes back to the caller, so 1.3 becomes 1.0 there. The alarm pane's
    // least height may still hold the split line higher; the stored value does not show that.
    percent = std::clamp(percent, 0.0F, 1.0F);
    state.lineHorizontalValue = percent;
    resize();
}

void PaneLayout::setMovingTraces(bool panning)
{
    WindowState& state = form_.state();
    // A call made while a switch is under way finds the flag off and is dropped.
    if (!state.movingTracesEnabled)
        return;
    const FlagOff busy(state.movingTracesEnabled);
    form_.plotter().setPanning(panning);
    form_.markers().clearTexts();
}

void PaneLayout::setRotate(bool vertical)
{
    WindowState& state = form_.state();
    if (!state.rotateEnabled)
        return;
    const FlagOff busy(state.rotateEnabled);
    plotter::PlotterCore& plotter = form_.plotter();
    // The grid tool's index counts from 0, so index 3 means 4 divisions with 3 rows of labels
    // between them, 0 to 2. With index 0 the loop over the rows does not run.
    const int divisions = form_.tools().tool(QStringLiteral("ID_Grid")).index() + 1;
    plotter.setVertical(vertical);
    const std::int16_t orientation = vertical ? kTextRotate90Ccw : kTextRotate0;
    const TraceGainsAndGrid& gains = form_.gains();
    for (std::int16_t i = 0; i < plotter.NumTraces(); ++i) {
        for (int row = 0; row <= divisions - 2; ++row) {
            for (const int side : {0, 1}) {
                for (const std::int32_t label :
                    {gains.amplitudeLabelShadowIndex(i, row, side), gains.amplitudeLabelIndex(i, row, side)}) {
                    // A label may not exist for this trace, row and side, so its index is checked
                    // before use.
                    if (label >= 0 && label < plotter.NumLabels())
                        plotter.setLabelTextOrientation(static_cast<std::int16_t>(label), orientation);
                }
            }
        }
        // Done for hidden traces too, and for names that were made transparent for want of room.
        plotter.setTraceLabelOpacity(i, 1.0F);
    }
    form_.gainMoving();
    plotter.Redraw();
}

// Slides the paging strip in or out while the plotter's height follows it. The slide runs inside
// this call, with a sleep after each position, so the caller waits until it ends.
void PaneLayout::scrollAnimation(bool up)
{
    WindowFrame& frame = form_.frame();
    QWidget& strip = frame.PictureScrollHorizontal();
    const int scaleHeight = frame.scaleHeight();
    const int stripHeight = shell::pixelsToTwips(strip.height());
    if (up) {
        // Shown before it slides in, but hidden only after it has slid out, so the movement can be
        // seen both ways.
        strip.show();
        const int plotterTop = shell::pixelsToTwips(frame.PlotterTraces().y());
        // A strip of 300 twips gives a step of -20, and so 16 positions from the bottom edge up;
        // sliding out, it gives 15 and 21 positions.
        const auto step = static_cast<int>(shell::roundHalfEven(static_cast<double>(stripHeight) / kSlideInSteps));
        slideStrip(scaleHeight - plotterTop, scaleHeight - stripHeight, step);
        return;
    }
    const auto step = static_cast<int>(shell::roundHalfEven(static_cast<double>(stripHeight) / kSlideOutSteps));
    slideStrip(scaleHeight - stripHeight, scaleHeight, step);
    strip.hide();
}

void PaneLayout::slideStrip(int start, int end, int step)
{
    // A strip only a few twips high rounds to a step of 0, with which the loop below would not
    // end.
    if (step == 0)
        return;
    WindowFrame& frame = form_.frame();
    QWidget& strip = frame.PictureScrollHorizontal();
    QWidget& plotterWidget = frame.PlotterTraces();
    // Rounding can make the last position fall short of end by less than a step: 310 twips give
    // steps of -21, which stop 294 up.
    for (int t = start; step > 0 ? t <= end : t >= end; t += step) {
        strip.move(strip.x(), shell::twipsToPixels(t));
        // The same value serves as the strip's top and the plotter's height, so the plotter's
        // lower edge keeps to the strip as it moves.
        WindowFrame::setHeight(plotterWidget, t);
        form_.plotter().Redraw();
        platform::pumpOnce();
        std::this_thread::sleep_for(form_.context().timing.scrollAnimationStep);
    }
}

}  // namespace devicewindow
