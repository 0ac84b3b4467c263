/*
 * Tests the control's numbered members for simple cursors, symmetric cursors and bands. The
 * fixture's tests add objects to a composed 101 x 101 control, put properties through the typed
 * members or by name through the dispatcher, and then read back the value, the pixels of the front
 * buffer or the recorded invalidations and events. Indexes belong to one kind, so index 0 of a
 * band and index 0 of a cursor are different objects. The last tests delete bands from inside
 * event handlers.
 */
#include "PlotterTestSupport.h"

#include "plotter/dispatch/PlotterDispatch.h"
#include "plotter/objects/cursors/Band.h"
#include "plotter/objects/cursors/CursorSimple.h"
#include "plotter/objects/cursors/CursorSymmetric.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace plotter {
namespace {

using test::raisedBy;
using Invoke = PlotterDispatch::Invoke;
using Events = std::vector<std::string>;

// A 101 x 101 control without traces: offset o lies on row 100 - 100 o and on column 100 o.
class CursorBandFamily : public ::testing::Test {
protected:
    void SetUp() override { core = test::composedCore(QSize(101, 101)); }

    std::unique_ptr<PlotterCore> core;
};

TEST_F(CursorBandFamily, EachKindIsNumberedFromZeroUntilItIsDeleted) {
    EXPECT_EQ(core->AddCursorSimple(0), 0);
    EXPECT_EQ(core->AddBand(0), 0);
    // The band added in between does not use up a simple cursor's index.
    EXPECT_EQ(core->AddCursorSimple(0), 1);
    EXPECT_EQ(core->NumSimpleCursors(), 2);
    EXPECT_EQ(core->NumBands(), 1);
    core->DeleteSimpleCursors();
    EXPECT_EQ(core->NumSimpleCursors(), 0);
    EXPECT_EQ(core->NumBands(), 1) << "the other kinds stay";
    EXPECT_EQ(core->AddCursorSimple(0), 0);
    EXPECT_EQ(core->AddCursorSymmetric(1), 0);
    EXPECT_EQ(core->NumSymmetricCursors(), 1);
}

TEST_F(CursorBandFamily, TheOrientationIsStoredUnchecked) {
    core->AddCursorSimple(7);
    core->AddCursorSymmetric(1);
    core->AddBand(-2);
    EXPECT_EQ(core->CursorSimpleOrientation(0), 7);
    EXPECT_EQ(core->CursorSymmetricOrientation(0), 1);
    EXPECT_EQ(core->BandOrientation(0), -2);
}

TEST_F(CursorBandFamily, DeletingAKindThatHasNoneDrawsNothing) {
    const auto invalidated = test::recordInvalidations(*core);
    // The pixel is a marker written straight into the front buffer: a recomposition would paint
    // over it, so finding it intact shows that none took place.
    core->frontBuffer().setPixel(3, 3, qRgb(1, 2, 3));
    core->DeleteBands();
    core->DeleteSimpleCursors();
    core->DeleteSymmetricCursors();
    EXPECT_TRUE(invalidated->empty());
    EXPECT_EQ(core->frontBuffer().pixel(3, 3), qRgb(1, 2, 3)) << "no recomposition";
    // With one band to delete, hidden as it is, the buffer is composed again and the marker goes.
    core->AddBand(0);
    core->DeleteBands();
    EXPECT_FALSE(invalidated->empty());
    EXPECT_NE(core->frontBuffer().pixel(3, 3), qRgb(1, 2, 3));
}

TEST_F(CursorBandFamily, ShowAndHideMembersTouchOnlyTheirKind) {
    core->AddCursorSimple(0);
    core->AddCursorSimple(1);
    core->AddCursorSymmetric(0);
    core->AddBand(0);
    core->AddLabel(QStringLiteral("L"));
    core->ShowAllObjects();
    core->HideAllCursorSimple();
    EXPECT_FALSE(core->CursorSimpleVisible(0));
    EXPECT_FALSE(core->CursorSimpleVisible(1));
    EXPECT_TRUE(core->CursorSymmetricVisible(0));
    EXPECT_TRUE(core->BandVisible(0));
    core->HideAllBand();
    EXPECT_FALSE(core->BandVisible(0));
    EXPECT_TRUE(core->CursorSymmetricVisible(0));
    core->ShowAllCursorSimple();
    core->HideAllObjects();
    for (const auto& object : core->objects()) {
        // Both states pass: an object told to hide may still be on its way there.
        EXPECT_TRUE(object->visibility() == GraphicObject::Hidden ||
                    object->visibility() == GraphicObject::Hiding);
    }
}

TEST_F(CursorBandFamily, ANewCursorIsHiddenAndAppearsWhenMadeVisible) {
    core->AddCursorSimple(PlotterEnums::X_AXIS);
    core->setCursorSimpleOffset(0, 0.4f);
    EXPECT_FALSE(core->CursorSimpleVisible(0));
    // Offset 0.4 lies on row 100 - 40 = 60, so this pixel is on the line once it shows; it is
    // sampled after the offset is set and before the cursor is visible. Row 50 is ten rows off the
    // line and must not change.
    const QRgb under = core->frontBuffer().pixel(30, 60);
    const auto invalidated = test::recordInvalidations(*core);
    core->setCursorSimpleVisible(0, true);
    EXPECT_TRUE(core->CursorSimpleVisible(0));
    EXPECT_NE(core->frontBuffer().pixel(30, 60), under);
    EXPECT_EQ(core->frontBuffer().pixel(30, 50), under);
    const bool covered = std::any_of(invalidated->begin(), invalidated->end(),
                                     [](const QRect& r) { return r.contains(30, 60); });
    EXPECT_TRUE(covered);
}

TEST_F(CursorBandFamily, MovableAndSizableRedrawNothing) {
    core->AddCursorSimple(0);
    core->AddCursorSymmetric(0);
    core->AddBand(0);
    core->ShowAllObjects();
    // Recording starts after ShowAllObjects, whose own drawing would otherwise fill the list.
    const auto invalidated = test::recordInvalidations(*core);
    core->setCursorSimpleMovable(0, true);
    core->setCursorSymmetricMovable(0, true);
    core->setBandMovable(0, true);
    core->setBandSizable(0, true);
    EXPECT_TRUE(invalidated->empty());
    EXPECT_TRUE(core->CursorSimpleMovable(0) && core->CursorSymmetricMovable(0) &&
                core->BandMovable(0) && core->BandSizable(0));
}

TEST_F(CursorBandFamily, ValuesAreCheckedInclusivelyInFloat) {
    const PlotterDispatch late(*core);
    core->AddCursorSimple(0);
    core->AddCursorSimple(0);
    core->AddCursorSymmetric(0);
    core->AddBand(0);
    // NaN fails every ordered comparison, so a check that only looks for values below 0 or above 1
    // would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float largest = std::numeric_limits<float>::max();
    // The rows run in order on one control, so an accepted value stays for the next ones. With the
    // default size 0.2, band offset 0.8 ends at 1.0 and passes, while 0.81 ends at 1.01 and
    // raises. Size 0.9 is then accepted although the offset is already 0.8: the size is not
    // checked against it. Two simple cursors but one symmetric cursor exist, so index 1 is valid
    // for the first kind only.
    const struct {
        const char* member;
        int index;
        QVariant value;
        const char* error;
    } cases[] = {
        {"CursorSimpleOffset", 5, 0.5, "invalid index"},
        {"CursorSimpleOffset", -1, 0.5, "invalid index"},
        {"CursorSimpleOffset", 1, 0.0, nullptr},
        {"CursorSimpleOffset", 1, 1.0, nullptr},
        {"CursorSimpleOffset", 1, 1.0001, "invalid value"},
        {"CursorSimpleOffset", 1, -0.0001, "invalid value"},
        {"CursorSimpleOffset", 1, nan, "invalid value"},
        {"CursorSimpleOffsetMin", 0, -0.1, "invalid value"},
        {"CursorSimpleOffsetMax", 0, 1.1, "invalid value"},
        {"CursorSymmetricOffset", 0, 1.0, nullptr},
        {"CursorSymmetricOffset", 0, 1.5, "invalid value"},
        {"CursorSymmetricDelta", 0, 0.0, nullptr},
        {"CursorSymmetricDelta", 0, largest, nullptr},
        {"CursorSymmetricDelta", 0, -0.5, "invalid value"},
        {"CursorSymmetricDelta", 1, 0.5, "invalid index"},
        {"CursorSymmetricDeltaMin", 0, -1.0, "invalid value"},
        {"BandOffset", 0, 0.8, nullptr},
        {"BandOffset", 0, 0.81, "invalid value"},
        {"BandOffset", 0, -0.01, "invalid value"},
        {"BandSize", 0, 0.9, nullptr},
        {"BandSize", 0, 1.01, "invalid value"},
        {"BandSize", 0, 0.0, "invalid value"},
        {"BandOffsetMin", 0, 1.5, "invalid value"},
        {"BandOffsetMax", 0, -0.5, "invalid value"},
        {"BandOpacity", 3, 0.5, "invalid index"},
    };
    for (const auto& c : cases) {
        const auto error = raisedBy([&] { late.invoke(c.member, Invoke::Put, {c.index, c.value}); });
        const std::string what = std::string(c.member) + " " + c.value.toString().toStdString();
        if (c.error == nullptr) {
            EXPECT_FALSE(error) << what;
            // Compared as float, since the double 0.9 is not equal to the float it was stored as.
            EXPECT_EQ(late.invoke(c.member, Invoke::Get, {c.index}).toFloat(), c.value.toFloat())
                << what;
        } else {
            ASSERT_TRUE(error) << what;
            EXPECT_EQ(error->code(), 0x800A017Cu);
            EXPECT_EQ(error->description(), QString("Source: class [Plotter], property [%1].\nError: %2.")
                                                .arg(c.member, c.error))
                << what;
        }
    }
}

TEST_F(CursorBandFamily, LimitsMoveACursorButNeverABand) {
    core->AddCursorSimple(0);
    core->AddCursorSymmetric(0);
    core->AddBand(0);
    core->setCursorSimpleOffset(0, 0.4f);
    // A limit that passes the current offset takes the offset along: 0.4 rises to 0.6.
    core->setCursorSimpleOffsetMin(0, 0.6f);
    EXPECT_EQ(core->CursorSimpleOffset(0), 0.6f);
    // 0.3 is within 0 to 1 but below OffsetMin 0.6; the put raises and the old maximum of 1.0
    // stays.
    const auto error = raisedBy([&] { core->setCursorSimpleOffsetMax(0, 0.3f); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->description().endsWith("invalid value."));
    EXPECT_EQ(core->CursorSimpleOffsetMax(0), 1.0f);
    core->setCursorSimpleOffsetMax(0, 0.7f);
    core->setCursorSimpleOffset(0, 0.7f);
    core->setCursorSimpleOffsetMax(0, 0.65f);
    EXPECT_EQ(core->CursorSimpleOffset(0), 0.65f);

    core->setCursorSymmetricDelta(0, 0.25f);
    core->setCursorSymmetricDeltaMax(0, 0.1f);
    EXPECT_EQ(core->CursorSymmetricDelta(0), 0.1f);
    core->setCursorSymmetricDeltaMin(0, 0.05f);
    EXPECT_EQ(core->CursorSymmetricDelta(0), 0.1f);
    // The two limits may be equal, which pins Delta at 0.1.
    core->setCursorSymmetricDeltaMin(0, 0.1f);
    EXPECT_EQ(core->CursorSymmetricDeltaMin(0), 0.1f);

    // A band keeps offset 0.4 with OffsetMin at 0.5, and again when OffsetMax 0.55 falls inside
    // its span of 0.4 to 0.6.
    core->setBandOffsetMin(0, 0.5f);
    EXPECT_EQ(core->BandOffset(0), 0.4f);
    EXPECT_EQ(core->BandOffsetMin(0), 0.5f);
    core->setBandOffsetMax(0, 0.55f);
    EXPECT_EQ(core->BandOffset(0), 0.4f);
    EXPECT_EQ(core->BandSize(0), 0.2f);
}

TEST_F(CursorBandFamily, ColoursOfSimpleCursorsAndBandsAreStoredAsPassed) {
    core->AddCursorSimple(0);
    core->AddCursorSymmetric(0);
    core->AddBand(0);
    core->ShowAllObjects();
    // The same value goes to three kinds. Simple cursor and band keep it as passed and paint its
    // low byte 0x0F as red 15; the symmetric cursor stores the colour it resolves to, 0xF0F0F0.
    // The control's getters resolve it for all three, so there the kinds look alike.
    core->setCursorSimpleColor(0, 0x8000000F);
    core->setCursorSymmetricColor(0, 0x8000000F);
    core->setBandColor(0, 0x8000000F);
    EXPECT_EQ(core->findCursorSimple(0)->getColor(), 0x8000000Fu);
    EXPECT_EQ(core->findBand(0)->getColor(), 0x8000000Fu);
    EXPECT_EQ(core->findCursorSymmetric(0)->getColor(), 0xF0F0F0u);
    EXPECT_EQ(core->findCursorSimple(0)->bitmap().pixel(0, 0), qRgb(15, 0, 0));
    EXPECT_EQ(core->findBand(0)->bitmap().pixel(0, 0), qRgb(15, 0, 0));
    EXPECT_EQ(core->findCursorSymmetric(0)->bitmap().pixel(0, 0), qRgb(240, 240, 240));
    EXPECT_EQ(core->CursorSimpleColor(0), 0xF0F0F0u);
    EXPECT_EQ(core->CursorSymmetricColor(0), 0xF0F0F0u);
    EXPECT_EQ(core->BandColor(0), 0xF0F0F0u);
}

TEST_F(CursorBandFamily, OpacitiesAreStoredAsPut) {
    core->AddCursorSimple(0);
    core->AddCursorSymmetric(0);
    core->AddBand(0);
    // Values outside 0 to 1 are kept and read back unchanged; only the alpha used for blending is
    // limited to 0 to 255.
    core->setCursorSimpleOpacity(0, 1.5f);
    core->setCursorSymmetricOpacity(0, -2.0f);
    core->setBandOpacity(0, 0.3f);
    EXPECT_EQ(core->CursorSimpleOpacity(0), 1.5f);
    EXPECT_EQ(core->CursorSymmetricOpacity(0), -2.0f);
    EXPECT_EQ(core->BandOpacity(0), 0.3f);
    EXPECT_EQ(core->findCursorSimple(0)->blendAlpha(), 255) << "the blend clamps it";
    EXPECT_EQ(core->findCursorSymmetric(0)->blendAlpha(), 0);
}

TEST(TraceRectangle, WidthAndHeightAreTheDifferencesOfItsEdges) {
    const struct {
        bool labels;
        bool vertical;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        PlotterCore core;
        core.setShowTraceLabels(c.labels);
        core.setVertical(c.vertical);
        core.AddTrace(10);
        core.setTraceLabelText(0, QStringLiteral("CH 1"));
        core.onDraw(QRect(0, 0, 300, 200));
        // These edges differ from QRect's: its right() is left() + width() - 1, whereas here a
        // width of 300 puts right 300 beyond left.
        EXPECT_EQ(core.TraceRectWidth(), core.TraceRectRight() - core.TraceRectLeft());
        EXPECT_EQ(core.TraceRectHeight(), core.TraceRectBottom() - core.TraceRectTop());
        const QRect expected = core.traceRect();
        EXPECT_EQ(QRect(core.TraceRectLeft(), core.TraceRectTop(), core.TraceRectWidth(),
                        core.TraceRectHeight()),
                  expected);
        const bool cut = core.TraceRectWidth() < 300 || core.TraceRectHeight() < 200;
        // Without labels the traces fill the whole 300 x 200. Labels take height only from a
        // vertical control; a horizontal one gives up width.
        EXPECT_EQ(cut, c.labels) << "labels " << c.labels << " vertical " << c.vertical;
        EXPECT_EQ(core.TraceRectHeight() < 200, c.labels && c.vertical);
    }
}

// Handlers that delete the band being dragged: the control ends idle, without an End event.
TEST_F(CursorBandFamily, DeletingTheDraggedBandInItsStartHandlerLeavesTheControlIdle) {
    const std::function<void(PlotterCore&)> deletions[] = {
        [](PlotterCore& c) { c.DeleteObjects(); },
        [](PlotterCore& c) { c.DeleteBands(); },
    };
    for (const auto& deletion : deletions) {
        core = test::composedCore(QSize(101, 101));
        core->AddBand(PlotterEnums::X_AXIS);
        core->setBandVisible(0, true);
        core->setBandMovable(0, true);
        QObject::connect(core.get(), &PlotterCore::StartMovingBand,
                         [&](int16_t, int32_t, int32_t) { deletion(*core); });
        const auto events = test::recordEvents(*core);
        // Offsets 0.4 to 0.6 put the band around row 50, so the press grabs it and fires
        // StartMovingBand, where the band goes.
        core->leftButtonDown(50, 50, {});
        EXPECT_FALSE(core->movingObject() || core->sizingObject());
        // An idle control reports this move as plain hovering: column 50 and row 40 as fractions
        // of 100, not as offset 0.6.
        core->mouseMove(50, 40, {});
        core->leftButtonUp(50, 40);
        EXPECT_EQ(*events, Events({"StartMovingBand(0,50,50)", "MouseOverTraceArea(0.5,0.4)"}));
        EXPECT_EQ(core->NumBands(), 0);
    }
}

// A handler of EndSizingBand, which drawing a band can fire, deletes every band while a show
// member walks them.
TEST_F(CursorBandFamily, ABandDrawnDuringShowAllMayDeleteTheBands) {
    for (int i = 0; i < 3; ++i) {
        core->AddBand(PlotterEnums::X_AXIS);
        // Set on the object, since the control's own member refuses size 0. A band this thin is
        // widened when it is drawn, and that fires EndSizingBand.
        std::static_pointer_cast<Band>(core->findBand(static_cast<int16_t>(i)))->setSize(0.0f);
    }
    QObject::connect(core.get(), &PlotterCore::EndSizingBand, [this](int16_t) { core->DeleteBands(); });
    const auto events = test::recordEvents(*core);
    core->ShowAllBand();
    EXPECT_EQ(core->NumBands(), 0);
    // The first band drawn deletes all three, so the other two never report.
    EXPECT_EQ(*events, Events({"EndSizingBand(0)"}));
}

}  // namespace
}  // namespace plotter
