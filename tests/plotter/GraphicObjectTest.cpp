/*
 * Exercises the behaviour shared by overlay objects through a plain filled rectangle on a plotter
 * core. An object is first drawn into its own bitmap, then blended into the front buffer, and
 * erasing copies the source buffer back over it. The blending tests read single pixels of the
 * front buffer, while the later ones check cursor shape, orientation and accepted settings without
 * any picture.
 */
#include "PlotterTestSupport.h"

#include <gtest/gtest.h>

namespace plotter {
namespace {

using test::FilledRect;

// A black overlay over a white trace buffer: every blended channel is 255 - alpha.
class GraphicObjectBlend : public ::testing::Test {
protected:
    GraphicObjectBlend() { test::prepareBuffers(core, QSize(20, 12)); }

    int blendedRed(int x, int y) const { return qRed(core.frontBuffer().pixel(x, y)); }

    // Declared before the object because members are built in order and the object takes a
    // reference to the core. The buffers are prepared in the constructor body, after both exist.
    PlotterCore core;
    FilledRect object{core, QRect(4, 2, 6, 5)};
};

TEST_F(GraphicObjectBlend, OpacityGivesTheClampedAlpha) {
    const struct {
        float opacity;
        int alpha;
    } cases[] = {{0.5f, 128}, {1.0f, 255}, {0.0f, 0}, {1.2f, 255}, {-0.1f, 0}};
    for (const auto& c : cases) {
        // The refill is needed because an opacity of 0 leaves the front buffer as it was, and the
        // pixel would keep the black of the preceding case. Half opacity gives alpha 128 and so a
        // red value of 127.
        core.frontBuffer().fill(test::kWhite);
        object.setOpacity(c.opacity);
        object.draw();
        object.blendAll();
        // Only the alpha is clamped: an opacity of 1.2 still reads back as 1.2 while blending with
        // 255.
        EXPECT_EQ(object.getOpacity(), c.opacity);
        EXPECT_EQ(blendedRed(4, 2), 255 - c.alpha) << c.opacity;
        EXPECT_EQ(blendedRed(3, 2), 255) << "outside the object";
    }
}

TEST_F(GraphicObjectBlend, TransparentObjectLeavesTheFrontButIsStillHit) {
    object.setOpacity(0.0f);
    object.draw();
    const QImage before = core.frontBuffer().copy();
    object.blendAll();
    EXPECT_EQ(core.frontBuffer(), before);
    EXPECT_TRUE(object.hitTest(4, 2));
}

TEST_F(GraphicObjectBlend, BlendRectChangesExactlyTheIntersection) {
    object.setOpacity(1.0f);
    object.draw();
    const QRect clip(7, 0, 10, 4);
    object.blendRect(clip);
    // The clip covers x 7 to 16 and y 0 to 3, the object x 4 to 9 and y 2 to 6, so just the six
    // pixels at x 7 to 9 and y 2 to 3 may turn black.
    const QRect changed = clip.intersected(QRect(4, 2, 6, 5));
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
            EXPECT_EQ(blendedRed(x, y), changed.contains(x, y) ? 0 : 255) << x << "," << y;
        }
    }
}

TEST_F(GraphicObjectBlend, HiddenObjectNeverBlendsAndIsNeverHit) {
    object.setOpacity(1.0f);
    object.draw();
    object.hide();
    const QImage before = core.frontBuffer().copy();
    object.blendAll();
    object.blendRect(QRect(0, 0, 20, 12));
    EXPECT_EQ(core.frontBuffer(), before);
    EXPECT_FALSE(object.hitTest(5, 3));
}

// The object starts at 4 and is 6 wide, so x 9 is its last column and 10 already misses; likewise
// y 6 is its last row.
TEST_F(GraphicObjectBlend, RightAndBottomEdgesLieOutside) {
    object.draw();
    const struct {
        int x;
        int y;
        bool hit;
    } cases[] = {{4, 2, true}, {9, 6, true}, {10, 2, false}, {4, 7, false}, {3, 2, false}, {4, 1, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(object.hitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
    }
}

TEST_F(GraphicObjectBlend, EraseRestoresFromTheSourceAndRemembersTheArea) {
    object.setOpacity(1.0f);
    object.draw();
    object.blendAll();
    // Recording starts after blendAll so that the list holds only what erase invalidates.
    const auto invalidated = test::recordInvalidations(core);
    object.erase(core.traceBuffer());
    EXPECT_EQ(core.frontBuffer(), core.traceBuffer());
    EXPECT_EQ(object.oldRects(), std::vector<QRect>({QRect(4, 2, 6, 5)}));
    EXPECT_EQ(*invalidated, std::vector<QRect>({QRect(4, 2, 6, 5)}));
}

// Sizing wins at the edge, x 0, if the object is sizable; otherwise a movable object gets the move
// cursor, and failing both the arrow is set. A horizontal object moves and sizes vertically, so it
// gets the vertical shapes.
TEST(GraphicObject, UpdateCursorShapeFollowsMovableSizableAndEdge) {
    const struct {
        bool sizable;
        bool movable;
        int x;
        int orientation;
        Qt::CursorShape shape;
    } cases[] = {
        {true, true, 0, PlotterEnums::X_AXIS, Qt::SplitVCursor},
        {true, false, 0, PlotterEnums::Y_AXIS, Qt::SplitHCursor},
        {true, true, 2, PlotterEnums::X_AXIS, Qt::SizeVerCursor},
        {false, true, 0, PlotterEnums::Y_AXIS, Qt::SizeHorCursor},
        {true, false, 2, PlotterEnums::X_AXIS, Qt::ArrowCursor},
        {false, false, 0, PlotterEnums::X_AXIS, Qt::ArrowCursor},
    };
    PlotterCore core;
    for (const auto& c : cases) {
        FilledRect object(core, QRect(0, 0, 5, 5));
        object.setSizable(c.sizable);
        object.setMovable(c.movable);
        object.setOrientation(c.orientation);
        // Starting from a shape that no case expects shows that the arrow is really set and not
        // merely left over.
        core.setCursorShape(Qt::WaitCursor);
        object.updateCursorShape(c.x, 1);
        EXPECT_EQ(core.cursorShape(), c.shape) << c.sizable << c.movable << c.x << c.orientation;
    }
}

// Turning the control vertical swaps the answer for both axes, while isXAxis depends on the
// orientation alone.
TEST(GraphicObject, IsHorizontalDependsOnOrientationAndVertical) {
    const struct {
        int orientation;
        bool vertical;
        bool horizontal;
    } cases[] = {{PlotterEnums::X_AXIS, false, true},
                 {PlotterEnums::Y_AXIS, false, false},
                 {PlotterEnums::X_AXIS, true, false},
                 {PlotterEnums::Y_AXIS, true, true}};
    PlotterCore core;
    FilledRect object(core, QRect());
    for (const auto& c : cases) {
        core.setVertical(c.vertical);
        object.setOrientation(c.orientation);
        EXPECT_EQ(object.isHorizontal(), c.horizontal);
        EXPECT_EQ(object.isXAxis(), c.orientation == PlotterEnums::X_AXIS);
    }
}

TEST(GraphicObject, DefaultsAndAcceptedThickness) {
    PlotterCore core;
    FilledRect object(core, QRect());
    EXPECT_EQ(object.getOpacity(), 0.5f);
    EXPECT_EQ(object.blendAlpha(), 128);
    EXPECT_EQ(object.getColor(), 0u);
    EXPECT_EQ(object.getOrientation(), PlotterEnums::X_AXIS);
    EXPECT_FALSE(object.isMovable());
    EXPECT_FALSE(object.isSizable());
    EXPECT_EQ(object.rects(), std::vector<QRect>({QRect()}));
    // A rejected thickness is ignored without an error and the former value, here the default 1,
    // stays.
    for (const int rejected : {0, 4, -1}) {
        object.setThickness(rejected);
        EXPECT_EQ(object.getThickness(), 1);
    }
    object.setThickness(3);
    EXPECT_EQ(object.getThickness(), 3);
    // Colours put into an object carry red in the low byte, the reverse of Qt's order, so 0x0000FF
    // becomes pure red.
    object.setColor(0x0000FF);
    EXPECT_EQ(object.brushColor(), qRgb(255, 0, 0));
}

}  // namespace
}  // namespace plotter
