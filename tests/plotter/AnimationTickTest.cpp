#include "PlotterTestSupport.h"

#include "plotter/objects/traces/Trace.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace plotter {
namespace {

// A control with a window, two traces and a shown label fading in over 200 ms (4 ticks), TimeGainChange 500 ms (10 ticks),
// whose tick has settled everything once.
class AnimationTick : public ::testing::Test {
protected:
    void SetUp() override {
        core = test::composedCore(QSize(201, 101));
        core->setTimeGainChange(500);
        for (int16_t i = 0; i < 2; ++i) {
            core->AddTrace(100);
            core->setTraceGain(i, 1.0f);
        }
        label = core->AddLabel(QStringLiteral("12:00:00"));
        core->setLabelTimeFadeIn(label, 200);
        core->setLabelVisible(label, true);
        core->createWindow();
        settle();
    }

    // Ticks until the timer stops; how many ticks it took.
    int settle() {
        int ticks = 0;
        while (core->tickTimer().isActive() && ticks < 1000) {
            core->tick();
            ++ticks;
        }
        return ticks;
    }

    std::unique_ptr<PlotterCore> core;
    int16_t label = 0;
};

TEST_F(AnimationTick, StopsOnceNothingMoves) {
    EXPECT_FALSE(core->tickTimer().isActive());
    core->Redraw();
    EXPECT_FALSE(core->tickTimer().isActive()) << "drawing is no animation";
}

// Each animation wakes the tick, which stops one tick after the animation's last step.
TEST_F(AnimationTick, RunsWhileAnAnimationRuns) {
    const struct {
        std::string name;
        std::function<void(PlotterCore&, int16_t)> start;
        int ticks;
    } cases[] = {
        {"gain", [](PlotterCore& c, int16_t) { c.setTraceGain(0, 3.0f); }, 11},
        {"hidden trace", [](PlotterCore& c, int16_t) { c.setTraceVisible(1, false); }, 11},
        {"hidden label", [](PlotterCore& c, int16_t l) { c.setLabelVisible(l, false); }, 2},
        {"label fade-in", [](PlotterCore& c, int16_t l) { c.setLabelVisible(l, true); }, 5},
        {"label opacity", [](PlotterCore& c, int16_t l) { c.setLabelOpacity(l, 0.25f); }, 2},
    };
    for (const auto& c : cases) {
        c.start(*core, label);
        EXPECT_TRUE(core->tickTimer().isActive()) << c.name;
        EXPECT_EQ(settle(), c.ticks) << c.name;
    }
    EXPECT_FLOAT_EQ(core->traces()[0]->currentGain(), 3.0f);
}

TEST_F(AnimationTick, NeverRunsWithoutTheWindow) {
    core->destroyWindow();
    core->setTraceGain(0, 2.0f);
    EXPECT_FALSE(core->tickTimer().isActive());
}

}  // namespace
}  // namespace plotter
