/*
 * Checks the control core from construction through window creation, drawing and ticking to the
 * end of its window, both bare and inside PlotterWidget. The core holds traces and objects without
 * a window; creating one starts the tick timer and resets the empty bar, and destroying it stops
 * the timer but keeps the objects. Drawing at a new size makes the buffers, which the widget then
 * shows. A tick reports the areas to repaint, which the tests collect with recordInvalidations.
 */
#include "PlotterTestSupport.h"

#include "plotter/core/PropertyBag.h"
#include "plotter/objects/traces/Trace.h"
#include "plotter/widget/PlotterWidget.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace plotter {
namespace {

using test::FilledRect;

// The timer follows the window, not the core: it starts in createWindow and stops in
// destroyWindow. An interval of 50 ms gives about 20 ticks a second.
TEST(PlotterLifecycle, TimerRunsOnlyWhileTheWindowExists) {
    PlotterCore core;
    EXPECT_FALSE(core.tickTimer().isActive()) << "a control without a window never ticks";
    core.createWindow();
    EXPECT_TRUE(core.tickTimer().isActive());
    EXPECT_EQ(core.tickTimer().interval(), 50);
    core.destroyWindow();
    EXPECT_FALSE(core.tickTimer().isActive());
}

TEST(PlotterLifecycle, DestroyWindowKeepsEveryObject) {
    PlotterCore core;
    ASSERT_TRUE(core.appendTrace(10));
    core.appendObject(std::make_shared<FilledRect>(core, QRect(1, 1, 2, 2)));
    core.createWindow();
    core.destroyWindow();
    EXPECT_EQ(core.traces().size(), 1u);
    // Adding the trace also made its label. Labels of traces are kept apart from objects(), which
    // therefore counts the rectangle alone.
    EXPECT_EQ(core.traceLabels().size(), 1u);
    EXPECT_EQ(core.objects().size(), 1u);
}

// createWindow copies the back colour into the empty bar and makes the bar transparent. Values set
// before it are lost, so a caller must set the empty bar after the window exists.
TEST(PlotterLifecycle, WindowCreationResetsTheEmptyBar) {
    PlotterCore core;
    core.setBackColor(0x112233);
    core.setEmptyBarColor(0x445566);
    core.setEmptyBarTransparent(false);
    core.createWindow();
    EXPECT_EQ(core.EmptyBarColor(), 0x112233u);
    EXPECT_TRUE(core.EmptyBarTransparent());
    core.setEmptyBarColor(0x778899);
    EXPECT_EQ(core.EmptyBarColor(), 0x778899u);
}

TEST(PlotterLifecycle, WidgetCreatesTheWindowOnFirstShowOnly) {
    test::ensureApplication();
    PlotterWidget widget;
    widget.resize(60, 40);
    EXPECT_FALSE(widget.core().tickTimer().isActive());
    widget.show();
    EXPECT_TRUE(widget.core().tickTimer().isActive());
    // Set after the first show, because creating the window would replace an earlier value with
    // the back colour.
    widget.core().setEmptyBarColor(0x0000FF);
    widget.hide();
    widget.show();
    EXPECT_EQ(widget.core().EmptyBarColor(), 0x0000FFu) << "a second creation would reset it";
}

TEST(PlotterLifecycle, WidgetPaintsFromTheFrontBufferAndAppliesThePointer) {
    test::ensureApplication();
    PlotterWidget widget;
    widget.resize(30, 20);
    widget.show();
    // Converted to the format of the front buffer so that the two images can be compared.
    const QImage shown = widget.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(widget.core().controlRect(), QRect(0, 0, 30, 20));
    EXPECT_EQ(shown, widget.core().frontBuffer());

    // The band is not appended to the core; the core given to its constructor is enough for the
    // pointer shape to reach the widget. The point (1, 1) lies inside its 5 x 5 area.
    auto band = std::make_shared<FilledRect>(widget.core(), QRect(0, 0, 5, 5));
    band->setMovable(true);
    band->updateCursorShape(1, 1);
    EXPECT_EQ(widget.cursor().shape(), Qt::SizeVerCursor);
}

// A draw at the same size keeps the buffers, and one more row of pixels is enough to make them
// anew. The front, background and trace buffers follow the size together.
TEST(PlotterLifecycle, BuffersAreRecreatedOnlyWhenTheSizeChanges) {
    PlotterCore core;
    EXPECT_TRUE(core.frontBuffer().isNull());
    core.onDraw(QRect(0, 0, 40, 30));
    EXPECT_EQ(core.bufferRecreations(), 1);
    EXPECT_EQ(core.frontBuffer().size(), QSize(40, 30));
    EXPECT_EQ(core.frontBuffer().format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(qAlpha(core.traceBuffer().pixel(0, 0)), 255);
    core.onDraw(QRect(0, 0, 40, 30));
    EXPECT_EQ(core.bufferRecreations(), 1);
    core.onDraw(QRect(0, 0, 40, 31));
    EXPECT_EQ(core.bufferRecreations(), 2);
    EXPECT_EQ(core.controlRect(), QRect(0, 0, 40, 31));
    EXPECT_EQ(core.backgroundBuffer().size(), QSize(40, 31));
    EXPECT_EQ(core.traceBuffer().size(), QSize(40, 31));
}

// Covers two groups: the trace order methods and the about box, which leave the saved properties
// and the modified flag alone, and two setters that mark the control as modified but leave the
// picture as it was.
TEST(PlotterLifecycle, MembersWithoutVisibleEffectChangeNothing) {
    PlotterCore core;
    test::prepareBuffers(core, QSize(20, 10), qRgb(1, 2, 3));
    PropertyBag before;
    core.saveProperties(before);
    const QImage front = core.frontBuffer().copy();

    EXPECT_NO_THROW(core.TraceOrder(-5, 3));
    EXPECT_NO_THROW(core.TraceOrderUp(999));
    EXPECT_NO_THROW(core.TraceOrderDown(-1));
    EXPECT_NO_THROW(core.TraceOrderFront(0));
    EXPECT_NO_THROW(core.TraceOrderBack(32767));
    EXPECT_NO_THROW(core.AboutBox());
    EXPECT_FALSE(core.isModified());
    PropertyBag after;
    core.saveProperties(after);
    for (const QString& name : before.names()) {
        EXPECT_EQ(*after.read(name), *before.read(name)) << name.toStdString();
    }

    core.setSubGridVisible(false);
    EXPECT_FALSE(core.SubGridVisible());
    EXPECT_TRUE(core.isModified());
    // The flag is cleared so that the next check sees the mark of setTraceAutoPosition and not the
    // earlier one.
    core.setModifiedFlag(false);
    core.setTraceAutoPosition(false);
    EXPECT_TRUE(core.isModified());
    EXPECT_EQ(core.frontBuffer(), front);
}

TEST(PlotterLifecycle, AboutBoxIsNotModal) {
    PlotterCore core;
    core.AboutBox();
    // No active modal widget once the call has returned means that the box does not block its
    // caller. It is then searched for among the top-level windows by its title.
    const QWidget* box = QApplication::activeModalWidget();
    EXPECT_EQ(box, nullptr);
    bool found = false;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        found = found || (widget->isVisible() && widget->windowTitle().contains("Plotter"));
    }
    EXPECT_TRUE(found);
}

TEST(PlotterLifecycle, TickRecomposesOnATraceChangeAndOtherwiseOnlyChangedOverlays) {
    PlotterCore core;
    test::prepareBuffers(core, QSize(20, 10));
    ASSERT_TRUE(core.appendTrace(10));
    Trace& trace = *core.traces()[0];
    trace.setGain(1.0f);
    auto overlay = std::make_shared<FilledRect>(core, QRect(2, 2, 3, 3));
    auto still = std::make_shared<FilledRect>(core, QRect(10, 2, 3, 3));
    core.appendObject(overlay);
    core.appendObject(still);
    core.recompose(false);
    const auto invalidated = test::recordInvalidations(core);

    // Makes the overlay report a change at its next tick. The unchanged one at x = 10 is
    // invalidated as well, since the overlays are composed together.
    overlay->tickResult = true;
    core.tick();
    EXPECT_EQ(*invalidated,
              std::vector<QRect>({QRect(2, 2, 3, 3), QRect(2, 2, 3, 3), QRect(10, 2, 3, 3)}))
        << "the erased area, then the current area of every overlay";
    EXPECT_EQ(overlay->ticks, 1);

    invalidated->clear();
    // The gain moves from 1 to 2 over ten ticks. Each of them repaints the whole control and
    // leaves the overlays unticked, so their count stays at 1 until the eleventh tick.
    trace.setGain(2.0f);
    for (int tick = 1; tick <= 10; ++tick) {
        core.tick();
        EXPECT_EQ(*invalidated, std::vector<QRect>({core.controlRect()})) << tick;
        invalidated->clear();
    }
    EXPECT_EQ(overlay->ticks, 1) << "overlays wait while a trace animates";
    EXPECT_EQ(trace.currentGain(), 2.0f);
    core.tick();
    EXPECT_EQ(overlay->ticks, 2);
}

}  // namespace
}  // namespace plotter
