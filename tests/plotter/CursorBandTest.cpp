/*
 * Tests cursors and bands as objects of the control: where they draw, how drags change them, what
 * the mouse catches and how they are indexed. Objects come from addOverlay and are changed
 * directly, without the checks of the control's numbered members; drawing then turns offsets into
 * rectangles blended over the traces in the front buffer. Drawing can also change a band, since
 * one thinner than six pixels is widened and reported by EndSizingBand, and a handler of that
 * event may remove objects while they are being drawn.
 */
#include "PlotterTestSupport.h"

#include "plotter/objects/cursors/Band.h"
#include "plotter/objects/cursors/CursorSimple.h"
#include "plotter/objects/cursors/CursorSymmetric.h"
#include "plotter/raster/RasterOps.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace plotter {
namespace {

using test::recordEvents;

constexpr QRgb kGrey = 0xFF808080;
constexpr int kCursorAlpha = 128;
constexpr int kBandAlpha = 77;

// The trace buffer with the given rectangles blended over it in one colour.
QImage blendedOverTraces(const PlotterCore& core, const std::vector<QRect>& rects, QRgb color,
                         int alpha) {
    // A deep copy, so the control's own trace buffer stays as it is. Rectangles are blended one
    // after another; a pixel in two of them would be blended twice.
    QImage expected = core.traceBuffer().copy();
    for (const QRect& rect : rects) {
        QImage solid(rect.size(), QImage::Format_ARGB32_Premultiplied);
        solid.fill(color);
        raster::blendConst(expected, rect, solid, QPoint(0, 0), alpha);
    }
    return expected;
}

// A control without traces whose trace rectangle is 101 x 101 pixels at (0, 0): offset o lies
// on row 100 - 100 o and on column 100 o.
class Overlays : public ::testing::Test {
protected:
    void SetUp() override { core = test::composedCore(QSize(101, 101)); }

    template <typename T>
    std::shared_ptr<T> add(ObjectKind kind, int32_t orientation = PlotterEnums::X_AXIS) {
        // addOverlay appends, so the new object is the last in the list. T has to be the class of
        // the given kind: a failed cast gives null, which the next line would dereference.
        const int16_t index = core->addOverlay(kind, orientation);
        auto object = std::dynamic_pointer_cast<T>(core->objects().back());
        EXPECT_EQ(object->index(), index);
        return object;
    }

    // Shows the object and draws it as a property change would.
    void showNow(GraphicObject& object) {
        object.show();
        // recomposeObject takes the shared pointer from the control's list, so the object is
        // looked up there; one that is not in it gives -1, which at() rejects by throwing.
        core->recomposeObject(core->objects().at(static_cast<size_t>(position(object))));
    }

    int position(const GraphicObject& object) const {
        for (size_t i = 0; i < core->objects().size(); ++i) {
            if (core->objects()[i].get() == &object) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    std::unique_ptr<PlotterCore> core;
};

TEST_F(Overlays, DefaultsOfEachKind) {
    const auto simple = add<CursorSimple>(ObjectKind::CursorSimple);
    const auto symmetric = add<CursorSymmetric>(ObjectKind::CursorSymmetric);
    const auto band = add<Band>(ObjectKind::Band, PlotterEnums::Y_AXIS);
    // The band is left out here because its colour, alpha and offset have other defaults.
    for (const Cursor* cursor : {static_cast<Cursor*>(simple.get()), static_cast<Cursor*>(symmetric.get())}) {
        EXPECT_EQ(cursor->getColor(), 0u);
        EXPECT_EQ(cursor->blendAlpha(), kCursorAlpha);
        EXPECT_EQ(cursor->getOffset(), 0.0f);
    }
    EXPECT_EQ(symmetric->rects().size(), 2u);
    EXPECT_EQ(symmetric->getDeltaMax(), std::numeric_limits<float>::max());
    EXPECT_EQ(band->getOffset(), 0.4f);
    EXPECT_EQ(band->getSize(), 0.2f);
    EXPECT_EQ(band->brushColor(), kGrey);
    EXPECT_EQ(band->blendAlpha(), kBandAlpha);
    EXPECT_EQ(band->getOrientation(), PlotterEnums::Y_AXIS);
    for (const auto& object : core->objects()) {
        EXPECT_TRUE(object->isHidden());
        EXPECT_FALSE(object->isMovable() || object->isSizable());
    }
}

TEST_F(Overlays, EachShownOverlayBlendsItsStripOverTheTraces) {
    // Offset 0.4 is row 60 or column 40. The band from 0.4 to 0.6 lies between rows 60 and 40 and
    // leaves both out, so it covers 41 to 59, 19 rows; across time it includes both ends, columns
    // 40 to 60, 21 columns. Delta is the distance from the centre to each line: 0.5 with 0.2 gives
    // 0.3 and 0.7, rows 70 and 30, the lower line first.
    const struct {
        const char* name;
        ObjectKind kind;
        int32_t orientation;
        float offset;
        float second;  // Size of a band, Delta of a symmetric cursor
        std::vector<QRect> covered;
    } cases[] = {
        {"simple along time", ObjectKind::CursorSimple, PlotterEnums::X_AXIS, 0.4f, 0, {QRect(0, 60, 101, 1)}},
        {"simple across time", ObjectKind::CursorSimple, PlotterEnums::Y_AXIS, 0.4f, 0, {QRect(40, 0, 1, 101)}},
        {"band along time", ObjectKind::Band, PlotterEnums::X_AXIS, 0.4f, 0.2f, {QRect(0, 41, 101, 19)}},
        {"band across time", ObjectKind::Band, PlotterEnums::Y_AXIS, 0.4f, 0.2f, {QRect(40, 0, 21, 101)}},
        {"symmetric pair", ObjectKind::CursorSymmetric, PlotterEnums::X_AXIS, 0.5f, 0.2f,
         {QRect(0, 70, 101, 1), QRect(0, 30, 101, 1)}},
        {"symmetric closed", ObjectKind::CursorSymmetric, PlotterEnums::X_AXIS, 0.5f, 0.0f,
         {QRect(0, 50, 101, 1)}},
    };
    for (const auto& c : cases) {
        // A fresh control for each case, so that earlier overlays do not show in the comparison of
        // the whole front buffer.
        SetUp();
        core->addOverlay(c.kind, c.orientation);
        auto cursor = std::dynamic_pointer_cast<Cursor>(core->objects().back());
        cursor->setOffset(c.offset);
        if (auto band = std::dynamic_pointer_cast<Band>(cursor)) {
            band->setSize(c.second);
        }
        if (auto symmetric = std::dynamic_pointer_cast<CursorSymmetric>(cursor)) {
            symmetric->setDelta(c.second);
        }
        showNow(*cursor);
        const bool band = c.kind == ObjectKind::Band;
        EXPECT_EQ(core->frontBuffer(),
                  blendedOverTraces(*core, c.covered, band ? kGrey : test::kBlack,
                                    band ? kBandAlpha : kCursorAlpha))
            << c.name;
        // A closed pair is one line: were both rectangles drawn, row 50 would be blended twice and
        // come out too dark.
        if (c.kind == ObjectKind::CursorSymmetric && c.second == 0.0f) {
            EXPECT_TRUE(cursor->rects()[1].isEmpty()) << c.name;
        }
    }
}

TEST_F(Overlays, NarrowTraceAreaRaisesABandToSixPixelsAndReportsIt) {
    const auto band = add<Band>(ObjectKind::Band);
    const auto events = recordEvents(*core);
    core->onDraw(QRect(0, 0, 20, 101));
    // Size 0.2 is 4 of the 20 pixels, so it is raised to 6 / 20 = 0.3.
    EXPECT_FLOAT_EQ(band->getSize(), 0.3f) << "hidden bands are drawn too";
    EXPECT_EQ(*events, std::vector<std::string>{"EndSizingBand(0)"});
    core->Redraw();
    EXPECT_EQ(events->size(), 1u) << "no second report once wide enough";

    // An empty rectangle has no pixels to measure by, and the minimum falls back to 0.05.
    core->setTraceRect(QRect());
    EXPECT_DOUBLE_EQ(band->minimumSize(), 0.05);
    core->setTraceRect(QRect(0, 0, 20, 101));
    // Six pixels would still be 0.3, but from 0.9 only 0.1 is left up to 1.0.
    band->setOffset(0.9f);
    EXPECT_NEAR(band->minimumSize(), 0.1, 1e-6) << "cut to what is left below OffsetMax";
}

// Drags called as the mouse handlers call them, on a band or cursor across rows.
TEST_F(Overlays, DragsFollowThePointerWithinTheirLimits) {
    struct Expect {
        float offset;
        float second;  // Size or Delta
    };
    // Ten rows are 0.1 of offset, and up is plus. A band pressed at row 50 and moved to 0 would
    // reach 0.9, but its far edge holds it at 1 - 0.2 = 0.8. When sizing, the edge nearer the
    // press follows and the other stays: with edges at rows 75 and 25, row 70 takes the offset
    // edge and row 50, 25 rows from both, the far one. A pair keeps the gap between press and
    // line, so a press at row 32 beside the line at row 30 changes nothing until it moves.
    const struct {
        const char* name;
        ObjectKind kind;
        std::function<void(Cursor&)> setUp;
        bool sizing;
        int pressRow;
        int moveRow;
        Expect expect;
    } cases[] = {
        {"simple cursor follows", ObjectKind::CursorSimple, [](Cursor& c) { c.setOffset(0.5f); },
         false, 50, 40, {0.6f, 0}},
        {"simple cursor stops at OffsetMax", ObjectKind::CursorSimple,
         [](Cursor& c) { c.setOffset(0.5f); c.setOffsetMax(0.7f); }, false, 50, 5, {0.7f, 0}},
        {"simple cursor stops at OffsetMin", ObjectKind::CursorSimple,
         [](Cursor& c) { c.setOffset(0.5f); c.setOffsetMin(0.45f); }, false, 50, 90, {0.45f, 0}},
        {"band keeps its far edge at OffsetMax", ObjectKind::Band, [](Cursor&) {}, false, 50, 0,
         {0.8f, 0.2f}},
        {"band moved down", ObjectKind::Band, [](Cursor&) {}, false, 50, 60, {0.3f, 0.2f}},
        {"offset edge stops at the minimum width", ObjectKind::Band, [](Cursor&) {}, true, 60, 10,
         {0.6f - 6.0f / 101, 6.0f / 101}},
        {"nearer edge is the offset edge", ObjectKind::Band,
         [](Cursor& c) { c.setOffset(0.25f); static_cast<Band&>(c).setSize(0.5f); }, true, 70, 80,
         {0.15f, 0.6f}},
        {"a tie takes the far edge", ObjectKind::Band,
         [](Cursor& c) { c.setOffset(0.25f); static_cast<Band&>(c).setSize(0.5f); }, true, 50, 40,
         {0.25f, 0.6f}},
        {"far edge stops at OffsetMax", ObjectKind::Band, [](Cursor&) {}, true, 41, 0, {0.4f, 0.6f}},
        {"pair grabbed inside the upper line, unmoved", ObjectKind::CursorSymmetric,
         [](Cursor& c) { c.setOffset(0.5f); static_cast<CursorSymmetric&>(c).setDelta(0.2f); },
         false, 32, 32, {0.5f, 0.2f}},
        {"pair grabbed inside the lower line, unmoved", ObjectKind::CursorSymmetric,
         [](Cursor& c) { c.setOffset(0.5f); static_cast<CursorSymmetric&>(c).setDelta(0.2f); },
         false, 68, 68, {0.5f, 0.2f}},
        {"pair opened from the upper line", ObjectKind::CursorSymmetric,
         [](Cursor& c) { c.setOffset(0.5f); static_cast<CursorSymmetric&>(c).setDelta(0.2f); },
         false, 32, 22, {0.5f, 0.3f}},
        {"pair opened from the lower line", ObjectKind::CursorSymmetric,
         [](Cursor& c) { c.setOffset(0.5f); static_cast<CursorSymmetric&>(c).setDelta(0.2f); },
         false, 68, 78, {0.5f, 0.3f}},
        {"pair closes no further than DeltaMin", ObjectKind::CursorSymmetric,
         [](Cursor& c) {
             // The lines lie at rows 30 and 70. Dragging the upper one to the centre at row 50
             // would bring Delta to 0, so it stops at 0.1.
             c.setOffset(0.5f);
             static_cast<CursorSymmetric&>(c).setDelta(0.2f);
             static_cast<CursorSymmetric&>(c).setDeltaMin(0.1f);
         },
         false, 30, 50, {0.5f, 0.1f}},
    };
    for (const auto& c : cases) {
        SetUp();
        core->addOverlay(c.kind, PlotterEnums::X_AXIS);
        const std::shared_ptr<GraphicObject> object = core->objects().back();
        auto& cursor = dynamic_cast<Cursor&>(*object);
        c.setUp(cursor);
        cursor.draw();
        if (c.sizing) {
            cursor.startSizing(10, c.pressRow);
            core->resizeObject(object, 10, c.moveRow);
        } else {
            cursor.startMoving(10, c.pressRow);
            core->moveObject(object, 10, c.moveRow);
        }
        EXPECT_NEAR(cursor.getOffset(), c.expect.offset, 1e-6) << c.name;
        if (const auto* band = dynamic_cast<const Band*>(&cursor)) {
            EXPECT_NEAR(band->getSize(), c.expect.second, 1e-6) << c.name;
        }
        if (const auto* pair = dynamic_cast<const CursorSymmetric*>(&cursor)) {
            EXPECT_NEAR(pair->getDelta(), c.expect.second, 1e-6) << c.name;
        }
    }
}

TEST_F(Overlays, ASimpleCursorIsCaughtTwoPixelsEachSideOnlyWhenShown) {
    const auto cursor = add<CursorSimple>(ObjectKind::CursorSimple);
    cursor->setOffset(0.4f);
    cursor->draw();
    for (int row = 55; row <= 65; ++row) {
        EXPECT_FALSE(cursor->hitTest(50, row)) << "hidden, row " << row;
    }
    cursor->show();
    // The line is on row 60, so rows 58 to 62 catch it.
    for (int row = 55; row <= 65; ++row) {
        EXPECT_EQ(cursor->hitTest(50, row), row >= 58 && row <= 62) << row;
    }
    EXPECT_TRUE(cursor->hitTest(-2, 60)) << "the margin holds along the line too";
    EXPECT_FALSE(cursor->hitTest(-3, 60));
}

TEST_F(Overlays, APressNearABandEdgeResizesAndElsewhereMoves) {
    const auto band = add<Band>(ObjectKind::Band);
    band->setMovable(true);
    showNow(*band);
    for (const bool sizable : {true, false}) {
        band->setSizable(sizable);
        // The band covers rows 41 to 59 and its edges lie at 40 and 60. Each edge zone reaches two
        // rows to both sides, 38 to 42 and 58 to 62, so inside the band two rows at either end
        // resize.
        for (int row = 41; row <= 59; ++row) {
            core->leftButtonDown(50, row, {});
            const bool edge = row <= 42 || row >= 58;
            EXPECT_EQ(core->sizingObject() != nullptr, sizable && edge) << row;
            EXPECT_EQ(core->movingObject() != nullptr, !(sizable && edge)) << row;
            core->leftButtonUp(50, row);
        }
    }
    band->setSizable(true);
    EXPECT_TRUE(band->hitTestEdge(50, 38)) << "the zones reach outside the band";
    EXPECT_TRUE(band->hitTestEdge(50, 62));
    EXPECT_FALSE(band->hitTestEdge(50, 37));
    EXPECT_FALSE(band->hitTestEdge(50, 63));
    band->hide();
    EXPECT_FALSE(band->hitTestEdge(50, 41));
}

TEST_F(Overlays, IndexesCountPerKindAndRestartAfterRemoval) {
    EXPECT_EQ(core->addOverlay(ObjectKind::Band, PlotterEnums::X_AXIS), 0);
    EXPECT_EQ(core->addOverlay(ObjectKind::CursorSimple, PlotterEnums::X_AXIS), 0);
    EXPECT_EQ(core->addOverlay(ObjectKind::Band, 7), 1) << "orientation stored unchecked";
    EXPECT_EQ(core->objects().back()->getOrientation(), 7);
    EXPECT_EQ(core->addOverlay(ObjectKind::CursorSymmetric, PlotterEnums::X_AXIS), 0);
    // A label is not an overlay: nothing is added, and the count of places below is not shifted.
    EXPECT_EQ(core->addOverlay(ObjectKind::Label, PlotterEnums::X_AXIS), -1);
    core->removeOverlays({ObjectKind::Band});
    EXPECT_EQ(core->overlayCount(ObjectKind::Band), 0);
    EXPECT_EQ(core->overlayCount(ObjectKind::CursorSimple), 1);
    // Simple cursors were not removed, so their numbering goes on at 1.
    EXPECT_EQ(core->addOverlay(ObjectKind::CursorSimple, PlotterEnums::X_AXIS), 1);
    // Three objects remain in places 0 to 2. Bands and symmetric cursors then alternate from place
    // 3, so the bands take 3, 5 and 7 and restart at index 0, while the symmetric cursors go on
    // with 1, 2 and 3.
    for (int i = 0; i < 3; ++i) {
        core->addOverlay(ObjectKind::Band, PlotterEnums::X_AXIS);
        core->addOverlay(ObjectKind::CursorSymmetric, PlotterEnums::X_AXIS);
    }
    const auto third = core->findBand(2);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->kind(), ObjectKind::Band);
    EXPECT_EQ(third->number(), 7) << "its place in the list when made";
    EXPECT_FALSE(core->findBand(3));
    EXPECT_EQ(core->findCursorSimple(1)->kind(), ObjectKind::CursorSimple);
    EXPECT_FALSE(core->findCursorSimple(2)) << "symmetric cursors carry index 2, not simple ones";
    EXPECT_EQ(core->findCursorSymmetric(3)->kind(), ObjectKind::CursorSymmetric);
}

TEST_F(Overlays, EndSizingHandlerThatRemovesEverythingDuringARecomposition) {
    for (int i = 0; i < 2; ++i) {
        showNow(*add<Band>(ObjectKind::Band));
    }
    showNow(*add<CursorSimple>(ObjectKind::CursorSimple));
    int reports = 0;
    QObject::connect(core.get(), &PlotterCore::EndSizingBand, [&](int16_t) {
        ++reports;
        core->removeOverlays({ObjectKind::Band, ObjectKind::CursorSimple, ObjectKind::CursorSymmetric});
    });
    // At 20 pixels wide the first band is widened while the objects are being drawn; its report
    // empties the list, so the second band never reports.
    core->onDraw(QRect(0, 0, 20, 101));
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(core->objects().empty());
    EXPECT_EQ(core->frontBuffer(), core->traceBuffer()) << "nothing removed is left on screen";
}

}  // namespace
}  // namespace plotter
