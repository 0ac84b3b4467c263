/*
 * Exercises the indexed trace members of a control, by name through the late-bound dispatch and
 * directly on the core, and checks stored values, error texts, fired events, the modified flag and
 * painted pixels. The fixture's traces start under auto position, which refuses baseline puts, so
 * tests that put a baseline turn it off first. Event recording starts when the recorder is
 * attached, so its place among the calls decides which events a test sees. Animations are moved on
 * by calling tick() by hand.
 */
#include "PlotterTestSupport.h"

#include "plotter/dispatch/PlotterDispatch.h"
#include "plotter/objects/labels/Label.h"
#include "plotter/objects/traces/Trace.h"
#include "plotter/raster/RasterOps.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace plotter {
namespace {

using test::raisedBy;
using Invoke = PlotterDispatch::Invoke;
using Events = std::vector<std::string>;

// Descriptions are compared whole, so the wording, the line break and the closing full stop all
// count.
QString propertyError(const QString& member, const QString& text) {
    return "Source: class [Plotter], property [" + member + "].\nError: " + text + ".";
}

// A 201 x 201 control with four traces of 200 samples per page, spread from the top down.
class TraceFamily : public ::testing::Test {
protected:
    void SetUp() override {
        core = test::composedCore(QSize(201, 201));
        for (int i = 0; i < 4; ++i) {
            core->AddTrace(200);
        }
    }

    Trace& trace(size_t i) const { return *core->traces().at(i); }
    QRgb at(int x, int y) const { return core->frontBuffer().pixel(x, y); }
    // A row while the control is horizontal; on a vertical one the same amplitude pixel is a
    // column.
    int32_t baselineRow(size_t i) const { return raster::toPixel(trace(i).baselinePixel()); }

    std::unique_ptr<PlotterCore> core;
};

// The members of the family with a value that each accepts.
const struct {
    const char* name;
    // Passed as the last argument of a put. It has to be acceptable, so that the index alone can
    // cause a refusal.
    QVariant value;
} kIndexedMembers[] = {
    {"TraceColor", 0xFF},
    {"TraceThickness", 2},
    {"TraceGain", 1.5},
    {"TraceBaselinePosition", 0.5},
    {"TraceType", 1},
    {"TraceVisible", true},
    {"TraceLabelText", "CH 1"},
    {"TraceLabelColor", 0xFF},
    {"TraceLabelOpacity", 0.5},
    {"TraceLabelFontBold", true},
    {"TraceLabelFontItalic", true},
    {"TraceLabelFontUnderline", true},
    {"TraceLabelFontSize", 12},
};

TEST_F(TraceFamily, AMissingTraceRaisesInvalidTraceIndexUnderTheMembersName) {
    const PlotterDispatch late(*core);
    // With auto position on, a put of TraceBaselinePosition is refused as read-only whatever the
    // index, and the text would not be the one expected here.
    core->setTraceAutoPosition(false);
    const auto events = test::recordEvents(*core);
    for (const auto& member : kIndexedMembers) {
        // The nearest indices on either side of the valid 0 to 3, that is -1 and 4.
        for (const int index : {-1, int{core->NumTraces()}}) {
            const auto get = raisedBy([&] { late.invoke(member.name, Invoke::Get, {index}); });
            const auto put =
                raisedBy([&] { late.invoke(member.name, Invoke::Put, {index, member.value}); });
            for (const auto& error : {get, put}) {
                ASSERT_TRUE(error) << member.name << " " << index;
                EXPECT_EQ(error->code(), 0x800A017Cu);
                EXPECT_EQ(error->description(),
                          propertyError(member.name, QStringLiteral("invalid trace index")));
            }
        }
    }
    EXPECT_TRUE(events->empty()) << "a refused TraceVisible fires nothing";
}

TEST_F(TraceFamily, OnlyAPutOfTraceOffsetMarksTheControlModified) {
    const PlotterDispatch late(*core);
    core->setTraceAutoPosition(false);
    // Cleared after the auto position call, so that only the puts below can account for the flag.
    core->setModifiedFlag(false);
    for (const auto& member : kIndexedMembers) {
        late.invoke(member.name, Invoke::Put, {0, member.value});
        EXPECT_FALSE(core->isModified()) << member.name;
    }
    // TraceOffset takes an index that names no trace without raising, and reads as zero for it
    // just as for trace 0.
    for (const int index : {-1, 0, 4, 999}) {
        EXPECT_EQ(late.invoke("TraceOffset", Invoke::Get, {index}), QVariant(0.0f)) << index;
    }
    // Even a put to a trace that does not exist sets the flag, and the value is not found again at
    // trace 0.
    late.invoke("TraceOffset", Invoke::Put, {-7, 0.25});
    EXPECT_TRUE(core->isModified());
    EXPECT_EQ(core->TraceOffset(0), 0.0f);
}

TEST_F(TraceFamily, ValuesOutOfRangeAreRefusedAndLeaveTheTraceAsItWas) {
    const PlotterDispatch late(*core);
    core->setTraceAutoPosition(false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A null error marks an accepted value. The limits themselves are listed next to values beyond
    // them. NaN needs its own rows because it compares false with both bounds, so a check for
    // "below" or "above" alone would let it pass.
    const struct {
        const char* member;
        QVariant value;
        const char* error;
    } cases[] = {
        {"TraceThickness", 0, "trace thickness has to be >= 1 and <= 3"},
        {"TraceThickness", 4, "trace thickness has to be >= 1 and <= 3"},
        {"TraceThickness", 3, nullptr},
        {"TraceGain", -0.5, "trace gain has to be >= 0"},
        {"TraceGain", nan, "trace gain has to be >= 0"},
        {"TraceGain", 0.0, nullptr},
        {"TraceType", 4, "invalid trace type"},
        {"TraceType", -1, "invalid trace type"},
        {"TraceType", 70000, "invalid trace type"},
        {"TraceType", 3, nullptr},
        {"TraceBaselinePosition", 1.5, "trace baseline position has to be >= 0 and <= 1"},
        {"TraceBaselinePosition", -0.01, "trace baseline position has to be >= 0 and <= 1"},
        {"TraceBaselinePosition", nan, "trace baseline position has to be >= 0 and <= 1"},
        {"TraceBaselinePosition", 1.0, nullptr},
        {"TraceBaselinePosition", 0.0, nullptr},
    };
    for (const auto& c : cases) {
        // Read anew for each case, since accepted values stay on trace 2: after thickness 3 has
        // been taken, 3 is what a later refusal would have to keep.
        const QVariant before = late.invoke(c.member, Invoke::Get, {2});
        const auto error = raisedBy([&] { late.invoke(c.member, Invoke::Put, {2, c.value}); });
        const QVariant after = late.invoke(c.member, Invoke::Get, {2});
        if (c.error == nullptr) {
            EXPECT_FALSE(error) << c.member << " " << c.value.toString().toStdString();
            // The accepted values 0, 1 and 3 are exact in float and in double, so plain equality
            // holds after the round trip.
            EXPECT_EQ(after.toDouble(), c.value.toDouble()) << c.member;
        } else {
            ASSERT_TRUE(error) << c.member << " " << c.value.toString().toStdString();
            EXPECT_EQ(error->description(), propertyError(c.member, c.error));
            EXPECT_EQ(after, before) << c.member;
        }
    }
}

TEST_F(TraceFamily, BaselinePositionIsReadOnlyUnderAutoPositionWhateverTheIndex) {
    const double before = trace(0).baselinePosition();
    // Trace 0 exists and trace 99 does not, yet both give the read-only error: auto position is
    // checked before the index.
    for (const int16_t index : {int16_t{0}, int16_t{99}}) {
        const auto error = raisedBy([&] { core->setTraceBaselinePosition(index, 0.25f); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->description(),
                  propertyError("TraceBaselinePosition",
                                "property is read-only when \"TraceAutoPosition\" is activated"));
    }
    EXPECT_EQ(trace(0).baselinePosition(), before);
}

TEST_F(TraceFamily, ABaselinePutMovesTheTraceAndAnchorsItsLabelOnIt) {
    core->setTraceAutoPosition(false);
    for (const bool vertical : {false, true}) {
        core->setVertical(vertical);
        // Put again in each orientation, because the amplitude axis and the label's anchor differ
        // between them.
        core->setTraceBaselinePosition(1, 0.25f);
        EXPECT_EQ(core->TraceBaselinePosition(1), 0.25f);
        EXPECT_DOUBLE_EQ(trace(1).baselinePixel(), core->ampOrigin() + 0.25 * core->ampScale());
        const Label& label = *core->traceLabels()[1];
        if (vertical) {
            // On a vertical control the baseline is a column, so the label takes it as X and is
            // inset from the bottom edge; on a horizontal one it takes it as Y and is inset from
            // the left.
            EXPECT_EQ(label.getPositionX(), baselineRow(1));
            EXPECT_EQ(label.getPositionY(), 201 - PlotterCore::kTraceLabelInset);
        } else {
            EXPECT_EQ(label.getPositionX(), PlotterCore::kTraceLabelInset);
            EXPECT_EQ(label.getPositionY(), baselineRow(1));
        }
    }
}

TEST(TraceColours, ASystemColourIsTakenAsItsLowBytesForTheTraceButResolvedForItsLabel) {
    auto core = test::composedCore(QSize(201, 201));
    core->AddTrace(200);
    // The high byte marks a system colour and the low byte is its index, 15. The trace keeps just
    // the low three bytes, 0x00000F, which with red in the lowest byte paints as red 15.
    core->setTraceColor(0, 0x8000000F);
    core->setTraceLabelColor(0, 0x8000000F);
    EXPECT_EQ(core->TraceColor(0), 0x00000Fu);
    EXPECT_EQ(core->TraceLabelColor(0), 0xF0F0F0u) << "button face of the fixed table";
    // 300 samples are more than a page of this trace holds, so the curve runs through the probed
    // column 101.
    test::push(*core, 0, std::vector<float>(300, 0.0f));
    core->Redraw();
    const int row = raster::toPixel(core->traces()[0]->baselinePixel());
    EXPECT_EQ(core->frontBuffer().pixel(101, row), qRgb(15, 0, 0));
}

TEST(TraceColours, AThickFilledTraceStillFillsInItsOwnColour) {
    auto core = test::composedCore(QSize(201, 201));
    core->AddTrace(200);
    core->setTraceColor(0, 0x0000FF);
    core->setTraceType(0, PlotterEnums::TRACE_FILLED);
    core->setTraceThickness(0, 3);
    // A constant 20 at gain 1 puts the curve 20 pixels above the baseline, at row - 20. Its
    // 3-pixel pen then covers row - 21 to row - 19, and the fill lies below it.
    test::push(*core, 0, std::vector<float>(300, 20.0f));
    core->Redraw();
    const int row = raster::toPixel(core->traces()[0]->baselinePixel());
    const QImage& front = core->frontBuffer();
    EXPECT_EQ(front.pixel(101, row - 10), qRgb(255, 0, 0)) << "inside the filled area";
    std::vector<int> edge;
    // Scanned downwards from clear above the curve, so the first hit is the topmost painted row.
    for (int y = row - 30; y < row - 10; ++y) {
        if (front.pixel(101, y) == qRgb(255, 0, 0)) {
            edge.push_back(y);
        }
    }
    ASSERT_FALSE(edge.empty());
    EXPECT_EQ(edge.front(), row - 21) << "the curve's 3-pixel pen reaches one row above it";
    EXPECT_EQ(core->TraceThickness(0), 3);
}

TEST_F(TraceFamily, AGainSetWhileHiddenIsReportedOnceTheTraceIsShown) {
    core->setTraceGain(0, 1.0f);
    core->setTraceVisible(0, false);
    // The property reports the gain that the animation is heading for, not the one on screen, so
    // it reads 0 before the first tick.
    EXPECT_EQ(core->TraceGain(0), 0.0f) << "the target of the hide";
    // Ten ticks are more than the hide needs; the assertion below makes sure that it has ended.
    for (int i = 0; i < 10; ++i) {
        core->tick();
    }
    ASSERT_EQ(trace(0).visibility(), GraphicObject::Hidden);
    // Kept for the next show. Until then the property goes on reporting 0.
    core->setTraceGain(0, 2.5f);
    EXPECT_EQ(core->TraceGain(0), 0.0f);
    core->setTraceVisible(0, true);
    EXPECT_EQ(core->TraceGain(0), 2.5f);
}

TEST_F(TraceFamily, DeleteTracesEmptiesBothArraysAndDropsThePendingAnimation) {
    core->setTraceVisible(1, false);
    ASSERT_GT(core->animSteps(), 0);
    // Attached after the hide has begun, so the list would hold only events from the deletion and
    // the ticks after it.
    const auto events = test::recordEvents(*core);
    core->DeleteTraces();
    EXPECT_EQ(core->NumTraces(), 0);
    EXPECT_TRUE(core->traceLabels().empty());
    EXPECT_EQ(core->animSteps(), 0);
    const auto error = raisedBy([&] { core->TraceColor(0); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(), propertyError("TraceColor", "invalid trace index"));
    for (int i = 0; i < 20; ++i) {
        core->tick();
    }
    EXPECT_TRUE(events->empty()) << "no EndMovingTraces for an animation that was dropped";
}

TEST_F(TraceFamily, GetTraceMinMaxGivesZerosForAnyArguments) {
    for (const int16_t index : {int16_t{0}, int16_t{-3}, int16_t{300}}) {
        // Preset to 7 so that zeros can only come from the call having written all four results.
        double valueMin = 7.0;
        double valueMax = 7.0;
        int32_t indexMin = 7;
        int32_t indexMax = 7;
        core->GetTraceMinMax(index, -5, 1000000, valueMin, valueMax, indexMin, indexMax);
        EXPECT_EQ(valueMin, 0.0);
        EXPECT_EQ(valueMax, 0.0);
        EXPECT_EQ(indexMin, 0);
        EXPECT_EQ(indexMax, 0);
    }
}

TEST_F(TraceFamily, DeleteObjectsBringsEveryOverlayCountToZero) {
    core->AddLabel(QStringLiteral("a"));
    core->AddCursorSimple(0);
    core->AddCursorSymmetric(1);
    core->AddBand(0);
    core->DeleteObjects();
    EXPECT_EQ(core->NumLabels(), 0);
    EXPECT_EQ(core->NumSimpleCursors(), 0);
    EXPECT_EQ(core->NumSymmetricCursors(), 0);
    EXPECT_EQ(core->NumBands(), 0);
    EXPECT_TRUE(core->objects().empty());
    // The new band gets index 0 again, not the index after the deleted one.
    EXPECT_EQ(core->AddBand(0), 0) << "numbering starts again";
}

TEST_F(TraceFamily, AStartHandlerThatDeletesTheTracesEndsTraceVisibleAtOnce) {
    const auto events = test::recordEvents(*core);
    // The handler runs inside setTraceVisible, before that call returns. Once the event has been
    // fired, the call must not count on trace 2 or its label still being there, nor start an
    // animation for them.
    QObject::connect(core.get(), &PlotterCore::StartMovingTraces, [this] { core->DeleteTraces(); });
    core->setTraceVisible(2, false);
    EXPECT_EQ(*events, Events({"StartMovingTraces()"}));
    EXPECT_EQ(core->NumTraces(), 0);
    EXPECT_EQ(core->animSteps(), 0) << "no animation for traces that are gone";
    core->tick();
    EXPECT_EQ(events->size(), 1u);
}

TEST_F(TraceFamily, LabelMembersReachTheTraceLabel) {
    core->setTraceLabelText(3, QStringLiteral("CH 4"));
    core->setTraceLabelFontBold(3, true);
    core->setTraceLabelFontItalic(3, true);
    core->setTraceLabelFontUnderline(3, true);
    core->setTraceLabelFontSize(3, 14);
    // Unlike the trace's own values, an opacity above 1 is neither refused nor cut back when read.
    core->setTraceLabelOpacity(3, 1.5f);
    const Label& label = *core->traceLabels()[3];
    EXPECT_EQ(label.getText(), "CH 4");
    EXPECT_TRUE(label.getBold() && label.getItalic() && label.getUnderline());
    EXPECT_EQ(core->TraceLabelFontSize(3), 14);
    EXPECT_EQ(core->TraceLabelOpacity(3), 1.5f) << "stored as put";
    core->setTraceLabelFontBold(3, false);
    EXPECT_FALSE(core->TraceLabelFontBold(3));
    // The neighbouring label must not have been touched by the puts to label 3.
    EXPECT_FALSE(core->TraceLabelFontBold(2));
}

}  // namespace
}  // namespace plotter
