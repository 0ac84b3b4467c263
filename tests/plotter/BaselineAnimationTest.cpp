/*
 * Checks how trace baselines glide to new places when traces are shown or hidden, and which
 * signals frame the move. The fixture builds a core with four traces and records its events; a
 * test then changes visibility, which emits StartMovingTraces, and drives time by calling tick()
 * itself until EndMovingTraces arrives. Since no real timer is involved, the number of ticks
 * decides what has happened at each check.
 */
#include "PlotterTestSupport.h"

#include "plotter/objects/labels/Label.h"
#include "plotter/objects/traces/Trace.h"
#include "plotter/raster/RasterOps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plotter {
namespace {

using Events = std::vector<std::string>;

// Four traces on a 201 x 201 control with TimeGainChange 500 ms: a baseline move lasts
// 10 ticks.
class BaselineAnimation : public ::testing::Test {
protected:
    void SetUp() override {
        core = test::composedCore(QSize(201, 201));
        for (int i = 0; i < 4; ++i) {
            core->AddTrace(100);
            core->setTraceGain(static_cast<int16_t>(i), 1.0f);
        }
        // Recording begins after the traces are added, so the events of the setup are not in the
        // list.
        events = test::recordEvents(*core);
    }

    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            core->tick();
        }
    }

    // Fraction of the control, not a pixel; at() throws on a bad index instead of reading past the
    // end.
    double baseline(size_t i) const { return core->traces().at(i)->baselinePosition(); }

    std::unique_ptr<PlotterCore> core;
    std::shared_ptr<Events> events;
};

TEST_F(BaselineAnimation, HidingATraceSpreadsTheOthersAndEndsAfterTenTicks) {
    core->setTraceVisible(1, false);
    EXPECT_EQ(*events, Events({"StartMovingTraces()"}));
    ticks(9);
    EXPECT_EQ(events->size(), 1u);
    ticks(1);
    EXPECT_EQ(*events, Events({"StartMovingTraces()", "EndMovingTraces()"}));
    // Visible traces sit in the middle of equal bands, the first one highest. Three bands give 2.5
    // / 3, 1.5 / 3 and 0.5 / 3, while the hidden trace stays at its four-band place, 2.5 / 4 =
    // 0.625.
    EXPECT_NEAR(baseline(0), 5.0 / 6.0, 1e-9);
    EXPECT_NEAR(baseline(2), 0.5, 1e-9);
    EXPECT_NEAR(baseline(3), 1.0 / 6.0, 1e-9);
    EXPECT_DOUBLE_EQ(baseline(1), 0.625) << "a hidden trace keeps its baseline";
    // Ticks after the end must not emit a second EndMovingTraces.
    ticks(5);
    EXPECT_EQ(events->size(), 2u);
}

TEST_F(BaselineAnimation, TheDistanceShrinksByTheFactorOfEachTick) {
    core->setTraceVisible(1, false);
    const double start = baseline(0);
    const double target = 5.0 / 6.0;
    ticks(1);
    // The factors multiply what is left of the distance: from 0.875 towards 0.8333, the first tick
    // leaves 0.0417 * 0.9 = 0.0375 and the second 0.0375 * 0.8 = 0.03.
    EXPECT_NEAR(baseline(0), target - (target - start) * 0.9, 1e-9);
    ticks(1);
    EXPECT_NEAR(baseline(0), target - (target - start) * 0.9 * 0.8, 1e-9);
}

TEST_F(BaselineAnimation, TraceLabelsFollowTheirBaselinesAcrossTheTimeAxis) {
    for (const bool vertical : {false, true}) {
        core->setVertical(vertical);
        // Hides trace 1 in the first pass and shows it again in the second, so both orientations
        // go through a move.
        core->setTraceVisible(1, vertical);
        ticks(10);
        for (size_t i = 0; i < 4; ++i) {
            const Label& label = *core->traceLabels()[i];
            const int32_t pixel = raster::toPixel(core->traces()[i]->baselinePixel());
            // The baseline runs across the time axis, so the label follows it in X on a vertical
            // plot and in Y otherwise. The hidden trace's label is checked as well.
            EXPECT_EQ(vertical ? label.getPositionX() : label.getPositionY(), pixel)
                << i << " vertical " << vertical;
        }
    }
}

TEST_F(BaselineAnimation, WithoutAutoPositionTheEndWaitsForItsReturn) {
    core->setTraceAutoPosition(false);
    core->setTraceVisible(1, false);
    const double before = baseline(0);
    // Three times the normal duration passes, yet the pending move neither advances nor ends; the
    // full ten ticks are still due once auto position is back.
    ticks(30);
    EXPECT_EQ(*events, Events({"StartMovingTraces()"}));
    EXPECT_EQ(baseline(0), before);
    core->setTraceAutoPosition(true);
    ticks(9);
    EXPECT_EQ(events->size(), 1u);
    ticks(1);
    EXPECT_EQ(events->back(), "EndMovingTraces()");
}

TEST_F(BaselineAnimation, WithEveryTraceHiddenTheAnimationStillEnds) {
    std::vector<double> before;
    for (int16_t i = 0; i < 4; ++i) {
        // Reading inside the loop is sound because baselines change on ticks, not on the put
        // itself.
        before.push_back(baseline(static_cast<size_t>(i)));
        core->setTraceVisible(i, false);
    }
    EXPECT_EQ(*events, Events({"StartMovingTraces()"})) << "only the first put starts a move";
    ticks(10);
    EXPECT_EQ(*events, Events({"StartMovingTraces()", "EndMovingTraces()"}));
    // With no visible trace there are no bands to move to, so the baselines must be exactly as
    // before.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(baseline(i), before[i]);
    }
}

TEST_F(BaselineAnimation, ShowingAShownTraceStartsAMoveAndAPutDuringOneRestartsIt) {
    core->setTraceVisible(0, true);
    EXPECT_EQ(*events, Events({"StartMovingTraces()"}));
    ticks(4);
    // Four ticks are already spent, but the count starts again at 0, so the end comes after ten
    // more, 14 in total.
    core->setTraceVisible(0, true);
    EXPECT_EQ(events->size(), 1u) << "a move is pending: no second start";
    EXPECT_EQ(core->animStep(), 0);
    ticks(9);
    EXPECT_EQ(events->size(), 1u);
    ticks(1);
    EXPECT_EQ(events->back(), "EndMovingTraces()");
}

TEST_F(BaselineAnimation, ShortOrNegativeDurationsEndAfterOneTick) {
    for (const int32_t duration : {30, -100, 0}) {
        test::raisedBy([&] { core->setTimeGainChange(duration); });
        events->clear();
        // Hides the trace for 30 and shows it for the other two durations. The last put shows a
        // trace already shown, which starts a move all the same.
        core->setTraceVisible(3, duration != 30);
        // At 50 ms per tick, 30 ms is less than one step, yet a move still takes one tick, so its
        // end is always signalled.
        EXPECT_EQ(core->animSteps(), 1) << duration;
        ticks(1);
        EXPECT_EQ(*events, Events({"StartMovingTraces()", "EndMovingTraces()"})) << duration;
    }
}

TEST_F(BaselineAnimation, VisibleTracesCountShownAndShowingOnes) {
    EXPECT_EQ(core->NumTracesVisible(), 4);
    core->setTraceVisible(2, false);
    EXPECT_EQ(core->NumTracesVisible(), 3) << "a hiding trace no longer counts";
    // Lets the hiding finish first, so the next put starts from a hidden trace and must enter the
    // Showing state, which already counts as visible.
    ticks(10);
    core->setTraceVisible(2, true);
    EXPECT_EQ(core->traces()[2]->visibility(), GraphicObject::Showing);
    EXPECT_EQ(core->NumTracesVisible(), 4);
    EXPECT_TRUE(core->TraceVisible(2));
}

TEST_F(BaselineAnimation, AnEndHandlerMayDeleteTheTraces) {
    // The traces disappear while the core is still inside the tick that emits the signal, so that
    // tick must not use them afterwards.
    QObject::connect(core.get(), &PlotterCore::EndMovingTraces, [this] { core->DeleteTraces(); });
    core->setShowTraceLabels(true);
    core->setTraceVisible(0, false);
    ticks(10);
    EXPECT_EQ(core->NumTraces(), 0);
    EXPECT_EQ(events->back(), "EndMovingTraces()");
    ticks(2);
    EXPECT_EQ(events->size(), 2u);
}

TEST_F(BaselineAnimation, AnAnimationTickRecomposesThePicture) {
    const auto invalidated = test::recordInvalidations(*core);
    core->tick();
    EXPECT_TRUE(invalidated->empty()) << "nothing moves, nothing is drawn";
    core->setTraceVisible(1, false);
    // Runs the trace's own animation to its end without the core, so the invalidation checked
    // below must come from the baseline move.
    for (int i = 0; i < 10; ++i) {
        core->traces()[1]->tick();
    }
    ASSERT_FALSE(core->traces()[1]->isAnimating());
    core->tick();
    ASSERT_FALSE(invalidated->empty());
    EXPECT_EQ(invalidated->front(), core->controlRect());
}

}  // namespace
}  // namespace plotter
