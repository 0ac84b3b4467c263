/*
 * Checks how a PlotterCore lays itself out, what it paints and what it announces when a property
 * is put. Most tests need no window: onDraw with a control rectangle lays out the core and
 * composes its buffers, then traceRect, the pixel mappings or frontBuffer are read. Where
 * notifications are recorded, the modified flag is cleared and the recorder connected before the
 * put, so that whatever they show belongs to that put alone.
 */
#include "PlotterTestSupport.h"

#include "plotter/dispatch/PlotterDispatch.h"
#include "plotter/objects/traces/Trace.h"
#include "plotter/widget/PlotterWidget.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <functional>

namespace plotter {
namespace {

// The label band is 10 pixels thick and is cut from the control only when labels are shown and not
// laid over the trace. In the horizontal cases PAGE_BEGIN takes it from the left and PAGE_END from
// the right; in the vertical ones PAGE_BEGIN takes it from the bottom and PAGE_END from the top.
TEST(PlotterLayout, TraceRectangleAndAxes) {
    const struct {
        bool labels, vertical, overLabel;
        int16_t position;
        QRect traceRect;
        // Offsets 0 and 1 fall on the first and last pixel inside the rectangle: a band on the
        // left gives time 10 and 10 + 290 - 1 = 299. When vertical, time runs upwards, so {0, 10,
        // 300, 190} puts time 0 on row 199 and time 1 on row 10.
        double time0, time1, amp0, amp1;
    } cases[] = {
        {false, false, false, PlotterEnums::PAGE_BEGIN, {0, 0, 300, 200}, 0, 299, 199, 0},
        {false, true, false, PlotterEnums::PAGE_BEGIN, {0, 0, 300, 200}, 199, 0, 299, 0},
        {true, false, false, PlotterEnums::PAGE_BEGIN, {10, 0, 290, 200}, 10, 299, 199, 0},
        {true, false, false, PlotterEnums::PAGE_END, {0, 0, 290, 200}, 0, 289, 199, 0},
        {true, true, false, PlotterEnums::PAGE_BEGIN, {0, 0, 300, 190}, 189, 0, 299, 0},
        {true, true, false, PlotterEnums::PAGE_END, {0, 10, 300, 190}, 199, 10, 299, 0},
        {true, false, true, PlotterEnums::PAGE_END, {0, 0, 300, 200}, 0, 299, 199, 0},
    };
    for (const auto& c : cases) {
        PlotterCore core;
        core.setShowTraceLabels(c.labels);
        core.setVertical(c.vertical);
        core.setTraceOverLabel(c.overLabel);
        core.setTraceLabelPosition(c.position);
        ASSERT_TRUE(core.appendTrace(10));
        core.onDraw(QRect(0, 0, 300, 200));
        const std::string what = std::to_string(c.labels) + std::to_string(c.vertical) +
                                 std::to_string(c.overLabel) + std::to_string(c.position);
        EXPECT_EQ(core.traceRect(), c.traceRect) << what;
        EXPECT_EQ(core.traces()[0]->traceRect(), c.traceRect) << what;
        EXPECT_EQ(core.offsetToPixelX(0.0), c.time0) << what;
        EXPECT_EQ(core.offsetToPixelX(1.0), c.time1) << what;
        EXPECT_EQ(core.offsetToPixelY(0.0), c.amp0) << what;
        EXPECT_EQ(core.offsetToPixelY(1.0), c.amp1) << what;
    }
}

// The control is 10 pixels wide, as much as the band takes, so 10 - 10 = 0 columns remain for the
// trace. The trace does hold samples, which shows that an empty rectangle keeps them from being
// painted.
TEST(PlotterLayout, LabelBandWiderThanTheControlLeavesOnlyTheBackColor) {
    PlotterCore core;
    core.setShowTraceLabels(true);
    ASSERT_TRUE(core.appendTrace(10));
    test::push(core, 0, std::vector<float>(11, 5.0f));
    core.onDraw(QRect(0, 0, 10, 30));
    EXPECT_TRUE(core.traceRect().isEmpty());
    QImage expected(10, 30, QImage::Format_ARGB32_Premultiplied);
    expected.fill(test::kBack);
    EXPECT_EQ(core.frontBuffer(), expected);
}

// A moved rectangle of the same size keeps the buffers, and controlRect drops the position because
// buffer coordinates start at (0, 0). A single extra row is enough to recreate them.
TEST(PlotterPaint, BuffersFollowTheSizeNotThePosition) {
    const auto core = test::composedCore(QSize(300, 200));
    EXPECT_EQ(core->bufferRecreations(), 1);
    core->onDraw(QRect(20, 15, 300, 200));
    EXPECT_EQ(core->bufferRecreations(), 1);
    EXPECT_EQ(core->controlRect(), QRect(0, 0, 300, 200));
    core->onDraw(QRect(0, 0, 300, 201));
    EXPECT_EQ(core->bufferRecreations(), 2);
    // Row 200 exists only in the taller buffer, so a grid pixel there cannot stem from the first
    // composition.
    EXPECT_EQ(core->frontBuffer().pixel(0, 200), test::kGrid) << "recomposed at the new size";
}

TEST(PlotterPaint, WidgetShowsExactlyTheFrontBuffer) {
    test::ensureApplication();
    PlotterWidget widget;
    widget.resize(120, 80);
    widget.show();
    PlotterCore& core = widget.core();
    core.setEmptyBarTransparent(false);
    ASSERT_TRUE(core.appendTrace(50));
    // The samples go straight into the trace's queue, so Redraw follows to compose them before the
    // widget is grabbed.
    test::push(core, 0, {3, 9, -4, 30, 12, 0, -20});
    core.Redraw();
    // QImage equality compares the format too, so the grabbed image is converted before it is held
    // against the front buffer.
    const QImage shown =
        widget.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(shown, core.frontBuffer());
}

TEST(PlotterPaint, SnapshotIsACopyOfTheFrontBuffer) {
    test::ensureApplication();
    const auto core = test::composedCore(QSize(64, 48));
    core->SnapshotToClipboard();
    const auto clipped = [] {
        return QGuiApplication::clipboard()->image().convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
    };
    // A deep copy, so the old pixels survive when setBackColor composes the front buffer again.
    const QImage before = core->frontBuffer().copy();
    EXPECT_EQ(clipped(), before);
    core->setBackColor(0x0000FF);
    EXPECT_NE(core->frontBuffer(), before);
    EXPECT_EQ(clipped(), before) << "drawing afterwards leaves the snapshot alone";
}

TEST(PlotterPaint, TimeDrawingIsZeroBeforeAnyDrawing) {
    PlotterCore core;
    EXPECT_EQ(core.TimeDrawing(), 0.0f);
}

using platform::dispatch::DispatchError;

// One put that must raise an error. The value read back by stored must then equal expected, while
// what and text are the property name and the message inside the error's description.
struct ErrorCase {
    const char* what;
    std::function<void(PlotterCore&)> put;
    std::function<int32_t(const PlotterCore&)> stored;
    int32_t expected;
    const char* text;
};

// The same error code covers three outcomes. Divisions are clamped to 1..1000 and stored, so 0
// becomes 1 and 5000 becomes 1000; a style out of range is dropped and the old one stays;
// TimeGainChange keeps the negative value it was given.
TEST(PlotterNotifications, OutOfRangeValuesAreReported) {
    const char* bad = "bad property value";
    const ErrorCase cases[] = {
        {"GridDivisionX", [](PlotterCore& c) { c.setGridDivisionX(0); }, [](const PlotterCore& c) { return c.GridDivisionX(); }, 1, bad},
        {"GridDivisionX", [](PlotterCore& c) { c.setGridDivisionX(1001); }, [](const PlotterCore& c) { return c.GridDivisionX(); }, 1000, bad},
        {"GridDivisionY", [](PlotterCore& c) { c.setGridDivisionY(-3); }, [](const PlotterCore& c) { return c.GridDivisionY(); }, 1, bad},
        {"GridDivisionY", [](PlotterCore& c) { c.setGridDivisionY(5000); }, [](const PlotterCore& c) { return c.GridDivisionY(); }, 1000, bad},
        {"SubGridDivisionX", [](PlotterCore& c) { c.setSubGridDivisionX(0); }, [](const PlotterCore& c) { return c.SubGridDivisionX(); }, 1, bad},
        {"SubGridDivisionX", [](PlotterCore& c) { c.setSubGridDivisionX(1001); }, [](const PlotterCore& c) { return c.SubGridDivisionX(); }, 1000, bad},
        {"SubGridDivisionY", [](PlotterCore& c) { c.setSubGridDivisionY(0); }, [](const PlotterCore& c) { return c.SubGridDivisionY(); }, 1, bad},
        {"SubGridDivisionY", [](PlotterCore& c) { c.setSubGridDivisionY(32767); }, [](const PlotterCore& c) { return c.SubGridDivisionY(); }, 1000, bad},
        {"SetGridStyle", [](PlotterCore& c) { c.setGridStyle(5); }, [](const PlotterCore& c) { return c.GridStyle(); }, PlotterEnums::DASH, bad},
        {"SubGridStyle", [](PlotterCore& c) { c.setSubGridStyle(-1); }, [](const PlotterCore& c) { return c.SubGridStyle(); }, PlotterEnums::DASH, bad},
        {"TimeGainChange", [](PlotterCore& c) { c.setTimeGainChange(-1); }, [](const PlotterCore& c) { return c.TimeGainChange(); }, -1, "value must be greater or equal to zero"},
    };
    for (const ErrorCase& c : cases) {
        const auto core = test::composedCore(QSize(60, 40));
        // DASH is not the default style, so reading it back shows that a refused put keeps the
        // previous value instead of resetting it.
        core->setGridStyle(PlotterEnums::DASH);
        core->setSubGridStyle(PlotterEnums::DASH);
        // Cleared after the setup puts, because a successful put sets it.
        core->setModifiedFlag(false);
        const QImage before = core->frontBuffer().copy();
        const auto invalidated = test::recordInvalidations(*core);
        const auto error = test::raisedBy([&] { c.put(*core); });
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->code(), 0x800A017Cu) << c.what;
        EXPECT_EQ(error->description(), QStringLiteral("Source: class [Plotter], property [%1].\nError: %2.")
                                            .arg(QLatin1String(c.what), QLatin1String(c.text)))
            << c.what;
        EXPECT_EQ(c.stored(*core), c.expected) << c.what;
        // Even where a clamped value was stored, such as 1000 for 1001, the error goes out without
        // a repaint, an invalidation or a modified mark.
        EXPECT_EQ(core->frontBuffer(), before) << c.what;
        EXPECT_TRUE(invalidated->empty()) << c.what;
        EXPECT_FALSE(core->isModified()) << c.what;
    }
}

TEST(PlotterNotifications, GridStylesGoThroughLateBinding) {
    const auto core = test::composedCore(QSize(60, 40));
    const PlotterDispatch dispatch(*core);
    dispatch.invoke("GridStyle", PlotterDispatch::Invoke::Put, {PlotterEnums::CIRCLE});
    dispatch.invoke(31, PlotterDispatch::Invoke::Put, {PlotterEnums::DASHDOT});
    EXPECT_EQ(dispatch.invoke(30, PlotterDispatch::Invoke::Get).toInt(), PlotterEnums::CIRCLE);
    EXPECT_EQ(core->SubGridStyle(), PlotterEnums::DASHDOT);
    // 65540 is 65536 + 4, which cut to sixteen bits would read 4. The put has to raise the error
    // and leave CIRCLE stored.
    const auto error = test::raisedBy(
        [&] { dispatch.invoke("GridStyle", PlotterDispatch::Invoke::Put, {65540}); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 0x800A017Cu);
    EXPECT_EQ(core->GridStyle(), PlotterEnums::CIRCLE);
    EXPECT_NO_THROW(dispatch.invoke("Redraw", PlotterDispatch::Invoke::Call));
    EXPECT_NO_THROW(dispatch.invoke(60, PlotterDispatch::Invoke::Call));
}

// The whole recorded list is compared, so a partial rectangle or a second invalidation fails as
// well. TimeGainChange is the one entry without a repaint, yet it too must mark the core modified.
TEST(PlotterNotifications, DrawingPropertiesRepaintTheWholeControl) {
    const struct {
        const char* what;
        std::function<void(PlotterCore&)> put;
        bool repaints;
    } cases[] = {
        {"ShowTraceLabels", [](PlotterCore& c) { c.setShowTraceLabels(true); }, true},
        {"TraceOverLabel", [](PlotterCore& c) { c.setTraceOverLabel(true); }, true},
        {"BackColor", [](PlotterCore& c) { c.setBackColor(0x0000FF); }, true},
        {"Panning", [](PlotterCore& c) { c.setPanning(true); }, true},
        {"EmptyBarTransparent", [](PlotterCore& c) { c.setEmptyBarTransparent(false); }, true},
        {"EmptyBarColor", [](PlotterCore& c) { c.setEmptyBarColor(0x00FF00); }, true},
        {"GainType", [](PlotterCore& c) { c.setGainType(PlotterEnums::RELATIVE); }, true},
        {"GridVisible", [](PlotterCore& c) { c.setGridVisible(false); }, true},
        {"GridColor", [](PlotterCore& c) { c.setGridColor(0x00FF00); }, true},
        {"SubGridColor", [](PlotterCore& c) { c.setSubGridColor(0x00FF00); }, true},
        {"GridDivisionX", [](PlotterCore& c) { c.setGridDivisionX(3); }, true},
        {"GridStyle", [](PlotterCore& c) { c.setGridStyle(PlotterEnums::CIRCLE); }, true},
        {"Vertical", [](PlotterCore& c) { c.setVertical(true); }, true},
        {"TimeGainChange", [](PlotterCore& c) { c.setTimeGainChange(100); }, false},
    };
    for (const auto& c : cases) {
        const auto core = test::composedCore(QSize(60, 40));
        core->setModifiedFlag(false);
        const auto invalidated = test::recordInvalidations(*core);
        c.put(*core);
        const std::vector<QRect> expected =
            c.repaints ? std::vector<QRect>{core->controlRect()} : std::vector<QRect>{};
        EXPECT_EQ(*invalidated, expected) << c.what;
        EXPECT_TRUE(core->isModified()) << c.what;
    }
}

// Colours are put with red in the lowest byte, so 0x0000FF shows as qRgb(255, 0, 0). No onDraw
// follows, so the setters themselves must bring the front buffer up to date.
TEST(PlotterNotifications, ColourPutsShowAtOnce) {
    const auto core = test::composedCore(QSize(300, 200));
    core->setBackColor(0x0000FF);
    EXPECT_EQ(core->frontBuffer().pixel(1, 1), qRgb(255, 0, 0));
    core->setGridColor(0x00FF00);
    // With the default 10 divisions the first inner grid line lies at 300 / 10 = 30.
    EXPECT_EQ(core->frontBuffer().pixel(30, 0), qRgb(0, 255, 0));
}

}  // namespace
}  // namespace plotter
