// Mouse moves go through the window system, so hovering reaches the widget as it would on screen.
#define QTEST_QPA_MOUSE_HANDLING

#include "PlotterTestSupport.h"

#include "plotter/objects/cursors/Band.h"
#include "plotter/objects/cursors/CursorSimple.h"
#include "plotter/objects/labels/Label.h"
#include "plotter/objects/traces/Trace.h"
#include "plotter/raster/RasterOps.h"
#include "plotter/widget/PlotterWidget.h"

#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plotter {
namespace {

using Events = std::vector<std::string>;

// One step of the operator: a move, or a left press or release, at a point.
struct Step {
    enum Kind { Move, Press, Release } kind;
    QPoint at;
    // Used by presses and releases; a move is sent without modifiers.
    Qt::KeyboardModifiers keys = {};
};

// Shows a cursor or band on the 101 x 101 trace area: offset o lies on row 100 - 100 o.
template <typename T>
std::shared_ptr<T> shown(PlotterCore& core, ObjectKind kind, int32_t orientation, float offset,
                         bool movable) {
    // The core appends the new overlay to its list, so the last object is the one just made. The
    // type T must match the kind, since the cast gives null otherwise and the next line
    // dereferences it.
    core.addOverlay(kind, orientation);
    auto object = std::dynamic_pointer_cast<T>(core.objects().back());
    object->setOffset(offset);
    object->setMovable(movable);
    object->show();
    // Lays the object out and draws it with its new settings, so that its rectangle is current
    // before the mouse reaches it. An offset of 0.4 ends up on row 60.
    core.recomposeObject(object);
    return object;
}

// The expected events with @x and @y standing for the point of the first step.
Events atFirstStep(Events events, QPoint at) {
    // Needed where a position depends on the layout and is not known when the table is written.
    // With a first step at (80, 12), MouseDownOnTraceLabel(1,3,@x,@y) becomes
    // MouseDownOnTraceLabel(1,3,80,12); events without placeholders stay as they are.
    for (std::string& event : events) {
        QString text = QString::fromStdString(event);
        text.replace(QStringLiteral("@x"), QString::number(at.x()));
        text.replace(QStringLiteral("@y"), QString::number(at.y()));
        event = text.toStdString();
    }
    return events;
}

// Gives each test a real, exposed widget. Its 101 pixels per side make 100 steps, so offsets in
// hundredths fall exactly on a row or column.
class Mouse : public ::testing::Test {
protected:
    // Must stay repeatable: the table test calls it again for each case, and the assignment then
    // destroys the previous widget together with its core and objects.
    void SetUp() override {
        // Qt needs an application object before the first widget is created.
        test::ensureApplication();
        widget = std::make_unique<PlotterWidget>();
        widget->resize(101, 101);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
        // Draws at once instead of waiting for a paint event, so the buffers and the trace area
        // are ready when the tests add objects.
        core().onDraw(widget->rect());
        // Away from every point the tests use: a move to where the pointer already is would
        // not be delivered.
        QTest::mouseMove(widget.get(), QPoint(-40, -40));
    }

    PlotterCore& core() const { return widget->core(); }

    // Plays the steps in order through the widget, so the whole path from Qt event to core is
    // exercised.
    void run(const std::vector<Step>& steps) const {
        for (const Step& step : steps) {
            switch (step.kind) {
            case Step::Move:
                QTest::mouseMove(widget.get(), step.at);
                break;
            case Step::Press:
                QTest::mousePress(widget.get(), Qt::LeftButton, step.keys, step.at);
                break;
            case Step::Release:
                QTest::mouseRelease(widget.get(), Qt::LeftButton, step.keys, step.at);
                break;
            }
        }
    }

    Qt::CursorShape pointer() const { return widget->cursor().shape(); }

    std::unique_ptr<PlotterWidget> widget;
};

// Each case prepares a fresh control, plays its steps and compares the complete list of fired
// events, so an extra event fails as much as a missing one.
TEST_F(Mouse, OperatorActionsFireTheirEventsInOrder) {
    using Set = std::function<std::vector<Step>(PlotterCore&)>;
    const struct {
        const char* name;
        Set setUp;  // prepares the control and returns the steps
        Events events;
    } cases[] = {
        {"hovering a cursor",
         [](PlotterCore& c) {
             // The line lies on row 60, and the second move at row 61 must still hit it: hovering
             // allows at least one pixel of distance.
             shown<CursorSimple>(c, ObjectKind::CursorSimple, PlotterEnums::X_AXIS, 0.4f, false);
             return std::vector<Step>{{Step::Move, {30, 60}}, {Step::Move, {31, 61}}};
         },
         {"MouseOverCursorSimple(0,30,60)", "MouseOverCursorSimple(0,31,61)"}},
        {"dragging a cursor past its limit",
         [](PlotterCore& c) {
             // The limit of 0.5 is row 50, and the drag goes on to row 20. The hover events still
             // report the pointer's own position, not the row where the cursor stopped.
             shown<CursorSimple>(c, ObjectKind::CursorSimple, PlotterEnums::X_AXIS, 0.4f, true)
                 ->setOffsetMax(0.5f);
             return std::vector<Step>{{Step::Move, {30, 60}}, {Step::Press, {30, 60}},
                                      {Step::Move, {30, 55}}, {Step::Move, {30, 20}},
                                      {Step::Release, {30, 20}}};
         },
         {"MouseOverCursorSimple(0,30,60)", "StartMovingCursorSimple(0,30,60)", "MouseOverCursorSimple(0,30,55)",
          "MouseOverCursorSimple(0,30,20)", "EndMovingCursorSimple(0)"}},
        {"resizing a band",
         [](PlotterCore& c) {
             // Row 42 is close enough to the band's edge for a press to start sizing. The next
             // case presses at row 50 on the same kind of band and moves it instead. The end
             // events carry the index alone, without a point.
             shown<Band>(c, ObjectKind::Band, PlotterEnums::X_AXIS, 0.4f, true)->setSizable(true);
             return std::vector<Step>{{Step::Move, {50, 42}}, {Step::Press, {50, 42}},
                                      {Step::Move, {50, 35}}, {Step::Move, {50, 30}},
                                      {Step::Release, {50, 30}}};
         },
         {"MouseOverBand(0,50,42)", "StartSizingBand(0,50,42)", "MouseOverBand(0,50,35)", "MouseOverBand(0,50,30)",
          "EndSizingBand(0)"}},
        {"moving a band from inside",
         [](PlotterCore& c) {
             shown<Band>(c, ObjectKind::Band, PlotterEnums::X_AXIS, 0.4f, true)->setSizable(true);
             return std::vector<Step>{{Step::Move, {50, 50}}, {Step::Press, {50, 50}},
                                      {Step::Release, {50, 50}}};
         },
         {"MouseOverBand(0,50,50)", "StartMovingBand(0,50,50)", "EndMovingBand(0)"}},
        {"press and release on a cursor that is not movable",
         [](PlotterCore& c) {
             // Hovering is still reported for a fixed cursor, but the press starts no drag, and so
             // the release has none to end.
             shown<CursorSimple>(c, ObjectKind::CursorSimple, PlotterEnums::X_AXIS, 0.4f, false);
             return std::vector<Step>{{Step::Move, {30, 60}}, {Step::Press, {30, 60}},
                                      {Step::Release, {30, 60}}};
         },
         {"MouseOverCursorSimple(0,30,60)"}},
        {"the trace's baseline before a cursor on it",
         [](PlotterCore& c) {
             // Redraw lays out the trace, so the baseline can be read after it. The baseline is
             // rounded to a pixel row and turned back into an offset, which puts the cursor on
             // that very row. The trace must win the hit test although the cursor was added later
             // and is movable.
             c.AddTrace(10);
             c.Redraw();
             const int baseline = raster::toPixel(c.traces()[0]->baselinePixel());
             shown<CursorSimple>(c, ObjectKind::CursorSimple, PlotterEnums::X_AXIS,
                                 static_cast<float>(c.pixelToOffsetY(baseline)), true);
             return std::vector<Step>{{Step::Move, {30, baseline}}};
         },
         {"MouseOverTrace(0,30,50)"}},
        {"Shift and Ctrl on a trace label",
         [](PlotterCore& c) {
             c.setShowTraceLabels(true);
             c.AddTrace(10);
             c.AddTrace(10);
             c.traceLabels()[1]->setText(QStringLiteral("East"));
             // The label's rectangle must be read after this redraw, which lays out the new text.
             c.Redraw();
             const QRect r = c.traceLabels()[1]->rects()[0];
             const QPoint at(r.center().x(), r.top());
             // Shift and Ctrl together give the key mask 3 in the event, after the index 1 of the
             // second trace. Neither the hover nor the release adds an event.
             return std::vector<Step>{{Step::Move, at},
                                      {Step::Press, at, Qt::ShiftModifier | Qt::ControlModifier},
                                      {Step::Release, at}};
         },
         {"MouseDownOnTraceLabel(1,3,@x,@y)"}},
    };
    for (const auto& c : cases) {
        // Replaces the widget, so objects and pointer state of the previous case are gone.
        SetUp();
        const std::vector<Step> steps = c.setUp(core());
        // Recording starts after the preparation, so events fired while the control is set up do
        // not appear in the list.
        const auto events = test::recordEvents(core());
        run(steps);
        EXPECT_EQ(*events, atFirstStep(c.events, steps.front().at)) << c.name;
        // After the last step neither a moving nor a sizing object may remain, or the next move
        // would still drag it.
        EXPECT_FALSE(core().movingObject() || core().sizingObject()) << c.name;
    }
}

// Moving from row 60 to row 10 asks for an offset of 0.9, which the limit cuts to 0.5. The line
// must therefore stand on row 50, one pixel high and as wide as the area.
TEST_F(Mouse, ADraggedCursorStopsAtItsLimitAndIsRedrawnThere) {
    const auto cursor =
        shown<CursorSimple>(core(), ObjectKind::CursorSimple, PlotterEnums::X_AXIS, 0.4f, true);
    cursor->setOffsetMax(0.5f);
    run({{Step::Press, {30, 60}}, {Step::Move, {30, 10}}});
    EXPECT_EQ(cursor->getOffset(), 0.5f);
    EXPECT_EQ(cursor->rects()[0], QRect(0, 50, 101, 1));
    // The trace buffer holds the picture without the cursor, so equal pixels mean that the line
    // was erased, and different ones that it was drawn.
    EXPECT_EQ(core().frontBuffer().pixel(30, 60), core().traceBuffer().pixel(30, 60))
        << "the old line is gone";
    EXPECT_NE(core().frontBuffer().pixel(30, 50), core().traceBuffer().pixel(30, 50));
    run({{Step::Release, {30, 10}}});
}

// The objects are placed apart: one cursor on row 10, one on column 90, and the band's edge and
// inside near rows 41 and 50. A horizontal line moves up and down and so shows the vertical
// arrows; the band's edge shows the split shape.
TEST_F(Mouse, PointerShapeFollowsWhatLiesBelowButNotADrag) {
    shown<CursorSimple>(core(), ObjectKind::CursorSimple, PlotterEnums::X_AXIS, 0.9f, true);
    shown<CursorSimple>(core(), ObjectKind::CursorSimple, PlotterEnums::Y_AXIS, 0.9f, true);
    shown<Band>(core(), ObjectKind::Band, PlotterEnums::X_AXIS, 0.4f, true)->setSizable(true);
    const struct {
        QPoint at;
        Qt::CursorShape shape;
    } hovers[] = {
        {{30, 10}, Qt::SizeVerCursor},
        {{90, 80}, Qt::SizeHorCursor},
        {{30, 41}, Qt::SplitVCursor},
        {{30, 50}, Qt::SizeVerCursor},
        {{30, 80}, Qt::ArrowCursor},
    };
    for (const auto& hover : hovers) {
        run({{Step::Move, hover.at}});
        EXPECT_EQ(pointer(), hover.shape) << hover.at.x() << "," << hover.at.y();
    }
    // Row 80 showed the plain arrow when hovered above. Keeping the vertical arrows there proves
    // that the shape is held during the drag.
    run({{Step::Move, {30, 10}}, {Step::Press, {30, 10}}, {Step::Move, {30, 80}}});
    EXPECT_EQ(pointer(), Qt::SizeVerCursor) << "unchanged while dragging";
    // The released cursor now lies on row 80, so the pointer has to move on to a bare place before
    // the arrow can return.
    run({{Step::Release, {30, 80}}, {Step::Move, {30, 95}}});
    EXPECT_EQ(pointer(), Qt::ArrowCursor);
}

TEST_F(Mouse, HoveringALabelFiresNothingAndShowsTheArrow) {
    shown<CursorSimple>(core(), ObjectKind::CursorSimple, PlotterEnums::X_AXIS, 0.9f, true);
    const int16_t index = core().AddLabel(QStringLiteral("Label"));
    core().setLabelPositionX(index, 20);
    core().setLabelPositionY(index, 50);
    core().setLabelVisible(index, true);
    // The setters above do not give the label a current rectangle by themselves for this test to
    // rely on; recomposing lays it out before its centre is read.
    core().recomposeObject(core().findLabel(index));
    const QPoint inside = core().findLabel(index)->rects()[0].center();
    // Confirms that the label is what the point hits, so the silence below is due to the label and
    // not to a miss.
    ASSERT_EQ(core().hitTestAll(inside.x(), inside.y()), core().findLabel(index));
    // Hovering the cursor first changes the pointer shape. Without this step the arrow expected at
    // the end could simply be the initial one.
    run({{Step::Move, {30, 10}}});
    ASSERT_EQ(pointer(), Qt::SizeVerCursor);
    const auto events = test::recordEvents(core());
    run({{Step::Move, inside}, {Step::Press, inside}, {Step::Release, inside}});
    EXPECT_TRUE(events->empty());
    EXPECT_EQ(pointer(), Qt::ArrowCursor);
}

TEST_F(Mouse, WheelRightAndMiddleButtonsDoNothing) {
    shown<CursorSimple>(core(), ObjectKind::CursorSimple, PlotterEnums::X_AXIS, 0.4f, true);
    // Puts the pointer on a movable cursor, where a left press would start a drag. Its hover event
    // comes before the recording and so does not count.
    run({{Step::Move, {30, 60}}});
    const auto events = test::recordEvents(core());
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(widget.get(), button, {}, QPoint(30, 60));
        EXPECT_FALSE(core().movingObject());
        QTest::mouseRelease(widget.get(), button, {}, QPoint(30, 60));
    }
    // An angle delta of 120 is one notch of a common wheel. The event is built by hand and sent
    // directly, so its accepted flag can be read afterwards.
    QWheelEvent wheel(QPointF(30, 60), widget->mapToGlobal(QPointF(30, 60)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget.get(), &wheel);
    EXPECT_FALSE(wheel.isAccepted()) << "the parent gets the wheel";
    EXPECT_TRUE(events->empty());
}

// Trace area fractions, on a control without a window.
TEST(TraceArea, PointerFractionsRunFromTheTopLeftToTheBottomRightPixel) {
    // A fraction is the distance from the first pixel divided by the size minus one: in an area
    // 101 wide starting at 10, x = 35 gives 25 / 100 = 0.25. A vertical control reports the two
    // fractions in exchanged order. Points just outside, such as x = 111, fire nothing, and an
    // area one pixel wide gives 0 where the divisor would be zero.
    const struct {
        bool vertical;
        QRect area;
        QPoint at;
        Events events;
    } cases[] = {
        {false, QRect(10, 20, 101, 51), {10, 20}, {"MouseOverTraceArea(0,0)"}},
        {false, QRect(10, 20, 101, 51), {110, 70}, {"MouseOverTraceArea(1,1)"}},
        {false, QRect(10, 20, 101, 51), {60, 45}, {"MouseOverTraceArea(0.5,0.5)"}},
        {false, QRect(10, 20, 101, 51), {35, 70}, {"MouseOverTraceArea(0.25,1)"}},
        {true, QRect(10, 20, 101, 51), {35, 70}, {"MouseOverTraceArea(1,0.25)"}},
        {false, QRect(10, 20, 101, 51), {111, 45}, {}},
        {false, QRect(10, 20, 101, 51), {60, 19}, {}},
        {false, QRect(10, 20, 1, 51), {10, 45}, {"MouseOverTraceArea(0,0.5)"}},
    };
    for (const auto& c : cases) {
        PlotterCore core;
        core.setVertical(c.vertical);
        core.setTraceRect(c.area);
        core.setAxes();
        const auto events = test::recordEvents(core);
        core.mouseMove(c.at.x(), c.at.y(), {});
        EXPECT_EQ(*events, c.events) << c.at.x() << "," << c.at.y() << " vertical " << c.vertical;
        EXPECT_EQ(core.cursorShape(), Qt::ArrowCursor);
    }
}

// Handlers that remove the dragged object: the drag ends silently and nothing touches it again.
class DeletionDuringDrag : public ::testing::Test {
protected:
    // A core without a widget is enough here, since the tests call its mouse methods directly.
    void SetUp() override { core = test::composedCore(QSize(101, 101)); }
    std::unique_ptr<PlotterCore> core;
};

// The handler removes the pressed band while leftButtonDown is still running. When that call
// returns, no drag may have begun, so the next move is an ordinary one over the bare area at 50 /
// 100 and 40 / 100, and the release fires no end event.
TEST_F(DeletionDuringDrag, AStartHandlerThatRemovesEveryBandLeavesTheControlIdle) {
    shown<Band>(*core, ObjectKind::Band, PlotterEnums::X_AXIS, 0.4f, true);
    shown<Band>(*core, ObjectKind::Band, PlotterEnums::X_AXIS, 0.1f, true);
    QObject::connect(core.get(), &PlotterCore::StartMovingBand,
                     [this](int16_t, int32_t, int32_t) { core->removeOverlays({ObjectKind::Band}); });
    const auto events = test::recordEvents(*core);
    core->leftButtonDown(50, 50, {});
    EXPECT_FALSE(core->movingObject() || core->sizingObject());
    core->mouseMove(50, 40, {});
    core->leftButtonUp(50, 40);
    EXPECT_EQ(*events, Events({"StartMovingBand(0,50,50)", "MouseOverTraceArea(0.5,0.4)"}));
    EXPECT_EQ(core->overlayCount(ObjectKind::Band), 0);
}

// Here the drag is already under way when the object disappears, in the middle of the first move.
// The second move finds the bare area and reports 0.3 and 0.5, and the release stays silent
// because the drag has ended.
TEST_F(DeletionDuringDrag, AMouseOverHandlerThatRemovesTheDraggedCursorEndsTheDrag) {
    shown<CursorSimple>(*core, ObjectKind::CursorSimple, PlotterEnums::X_AXIS, 0.4f, true);
    QObject::connect(core.get(), &PlotterCore::MouseOverCursorSimple,
                     [this](int16_t, int32_t, int32_t) { core->removeOverlays({ObjectKind::CursorSimple}); });
    const auto events = test::recordEvents(*core);
    core->leftButtonDown(30, 60, {});
    core->mouseMove(30, 55, {});
    EXPECT_FALSE(core->movingObject());
    core->mouseMove(30, 50, {});
    core->leftButtonUp(30, 50);
    EXPECT_EQ(*events, Events({"StartMovingCursorSimple(0,30,60)", "MouseOverCursorSimple(0,30,55)",
                               "MouseOverTraceArea(0.3,0.5)"}));
    EXPECT_TRUE(core->objects().empty());
}

}  // namespace
}  // namespace plotter
