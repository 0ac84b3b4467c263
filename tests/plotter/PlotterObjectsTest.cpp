/*
 * Checks the axis mapping of the core and its handling of overlays: moving, hit testing, lookup
 * and removal. The axis tests set the trace rectangle, then call setAxes, and convert between
 * offsets and pixels after that. The overlay tests share a fixture whose core has 40 x 12 buffers
 * and receives filled rectangles through add; the order of adding matters, because it decides
 * which overlay a hit test finds.
 */
#include "PlotterTestSupport.h"

#include "plotter/objects/traces/Trace.h"
#include "plotter/raster/RasterOps.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace plotter {
namespace {

using test::FilledRect;

TEST(PlotterAxes, OffsetsMapToTheTraceRectangle) {
    const struct {
        // A side of 101 pixels ends at pixel 100, so offsets 0 to 1 span exactly 100 pixels. Y
        // runs upwards in both cases, while X is reversed when vertical is set.
        bool vertical;
        double x0, x1, y0, y1;  // pixels of offsets 0 and 1 on both axes
    } cases[] = {{false, 0, 100, 100, 0}, {true, 100, 0, 100, 0}};
    for (const auto& c : cases) {
        PlotterCore core;
        core.setVertical(c.vertical);
        core.setTraceRect(QRect(0, 0, 101, 101));
        core.setAxes();
        EXPECT_EQ(core.offsetToPixelX(0.0), c.x0);
        EXPECT_EQ(core.offsetToPixelX(1.0), c.x1);
        EXPECT_EQ(core.offsetToPixelY(0.0), c.y0);
        EXPECT_EQ(core.offsetToPixelY(1.0), c.y1);
        for (const double offset : {0.0, 0.25, 1.0}) {
            EXPECT_DOUBLE_EQ(core.pixelToOffsetX(core.offsetToPixelX(offset)), offset);
            EXPECT_DOUBLE_EQ(core.pixelToOffsetY(core.offsetToPixelY(offset)), offset);
        }
        // Offsets (0.5, 0.25) land on pixel (50, 75) in both cases, since 100 - 0.25 * 100 is 75.
        const QPointF pixel = core.offsetToPixel(0.5, 0.25);
        EXPECT_EQ(pixel, QPointF(core.offsetToPixelX(0.5), core.offsetToPixelY(0.25)));
        EXPECT_EQ(core.pixelToOffset(pixel.x(), pixel.y()), QPointF(0.5, 0.25));
    }
}

// A rectangle of one pixel has no distance between offsets 0 and 1, so the inverse cannot divide
// by its scale. It gives 0 whatever the pixel.
TEST(PlotterAxes, ZeroScaleGivesOffsetZero) {
    PlotterCore core;
    core.setTraceRect(QRect(10, 10, 1, 1));
    core.setAxes();
    EXPECT_EQ(core.pixelToOffsetX(57.0), 0.0);
    EXPECT_EQ(core.pixelToOffsetY(-3.0), 0.0);
}

// The fixture is built anew for each test, so overlays do not carry over from one test to another.
class PlotterOverlays : public ::testing::Test {
protected:
    PlotterOverlays() { test::prepareBuffers(core, QSize(40, 12)); }

    // Appends the rectangle to the core and also returns it. A test that ignores the result leaves
    // the core as the owner.
    std::shared_ptr<FilledRect> add(const QRect& area, uint32_t color,
                                    ObjectKind kind = ObjectKind::Band, int32_t index = 0) {
        auto object = std::make_shared<FilledRect>(core, area, kind, index);
        object->setColor(color);
        core.appendObject(object);
        return object;
    }

    PlotterCore core;
};

// Before the move a covers x 4 to 13 and b covers 10 to 19; afterwards a covers 16 to 25 and
// overlaps b from 16 to 19.
TEST_F(PlotterOverlays, MovingAnOverlayRebuildsItsOldAreaAndBlendsItOnTop) {
    const auto a = add(QRect(4, 2, 10, 6), 0xFF0000);
    const auto b = add(QRect(10, 2, 10, 6), 0x0000FF);
    core.recompose(false);
    const auto invalidated = test::recordInvalidations(core);

    core.moveObject(a, 16, 2);

    // Starting from the trace buffer means that the place a has left must show the plain traces
    // again. Then b is blended before a: the moved overlay ends on top although it was created
    // first.
    QImage expected(core.traceBuffer().copy());
    raster::blendConst(expected, QRect(10, 2, 10, 6), b->bitmap(), QPoint(0, 0), 128);
    raster::blendConst(expected, QRect(16, 2, 10, 6), a->bitmap(), QPoint(0, 0), 128);
    EXPECT_EQ(core.frontBuffer(), expected);
    // The old area, the new area and that of the unmoved b must all be repainted. Their order and
    // further areas are not checked.
    for (const QRect& area : {QRect(4, 2, 10, 6), QRect(16, 2, 10, 6), QRect(10, 2, 10, 6)}) {
        EXPECT_NE(std::find(invalidated->begin(), invalidated->end(), area), invalidated->end())
            << area.x();
    }
}

TEST_F(PlotterOverlays, RecomposeObjectOfNoneDoesNothing) {
    add(QRect(4, 2, 10, 6), 0xFF0000);
    core.recompose(false);
    const QImage before = core.frontBuffer().copy();
    const auto invalidated = test::recordInvalidations(core);
    core.recomposeObject(nullptr);
    core.moveObject(nullptr, 1, 1);
    core.resizeObject(nullptr, 1, 1);
    EXPECT_EQ(core.frontBuffer(), before);
    EXPECT_TRUE(invalidated->empty());
}

// The rectangles cover x 0 to 9 and 5 to 14, so x = 7 hits both and the earlier one wins, x = 12
// hits the second, and x = 30 neither.
TEST_F(PlotterOverlays, HitTestAllPrefersTracesThenTheFirstCreatedOverlay) {
    const auto first = add(QRect(0, 0, 10, 10), 0);
    const auto second = add(QRect(5, 0, 10, 10), 0);
    core.recompose(false);
    EXPECT_EQ(core.hitTestAll(7, 5), first);
    EXPECT_EQ(core.hitTestAll(12, 5), second);
    EXPECT_EQ(core.hitTestAll(30, 5), nullptr);

    // The trace is added last and still wins at row 9. One row higher it is no longer hit, and the
    // overlay is found again.
    ASSERT_TRUE(core.appendTrace(10));
    EXPECT_EQ(core.hitTestAll(7, 9), core.traces()[0]) << "the baseline band of a trace comes first";
    EXPECT_EQ(core.hitTestAll(7, 8), first);
}

// Index 2 is used by three kinds, so a lookup must match kind and index together. It goes by the
// index given at creation, not by position: the second band is found as 2, and 1 finds nothing.
// The areas are empty because lookup ignores them.
TEST_F(PlotterOverlays, LookupsMatchTheExactKindAndTheCreationIndex) {
    add(QRect(), 0, ObjectKind::Band, 0);
    add(QRect(), 0, ObjectKind::CursorSimple, 2);
    const auto band2 = add(QRect(), 0, ObjectKind::Band, 2);
    const auto label2 = add(QRect(), 0, ObjectKind::Label, 2);
    const auto symmetric = add(QRect(), 0, ObjectKind::CursorSymmetric, 1);
    add(QRect(), 0, ObjectKind::TraceLabel, 5);
    EXPECT_EQ(core.findBand(2), band2);
    EXPECT_EQ(core.findLabel(2), label2);
    EXPECT_EQ(core.findCursorSymmetric(1), symmetric);
    EXPECT_EQ(core.findCursorSimple(2)->kind(), ObjectKind::CursorSimple);
    EXPECT_EQ(core.findBand(1), nullptr);
    EXPECT_EQ(core.findLabel(5), nullptr) << "a trace label is not a label";
    EXPECT_EQ(core.findCursorSimple(-1), nullptr);
}

TEST_F(PlotterOverlays, RemovalDestroysOnlyTheGivenKinds) {
    // Weak pointers observe the objects without owning them. Since the test keeps no other
    // reference, they expire only if the core releases its own.
    std::weak_ptr<GraphicObject> band = add(QRect(), 0, ObjectKind::Band);
    add(QRect(), 0, ObjectKind::Label);
    std::weak_ptr<GraphicObject> cursor = add(QRect(), 0, ObjectKind::CursorSimple);
    core.removeOverlays({ObjectKind::Band, ObjectKind::CursorSimple});
    ASSERT_EQ(core.objects().size(), 1u);
    EXPECT_EQ(core.objects()[0]->kind(), ObjectKind::Label);
    EXPECT_TRUE(band.expired());
    EXPECT_TRUE(cursor.expired());
}

}  // namespace
}  // namespace plotter
