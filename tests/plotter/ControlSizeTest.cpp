/*
 * Checks that a control of zero width or height neither warns nor loses samples. Two traces are
 * drawn at a normal size, then the control shrinks to the size under test, more slots are pushed
 * and drawn, and at the end the normal size returns. The order matters: the slot drawn before the
 * shrink is what separates the total fill from the pending count.
 */
#include "PlotterTestSupport.h"

#include "plotter/objects/traces/Trace.h"
#include "tests/support/QtWarnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plotter {
namespace {

using zvtest::QtWarnings;

std::vector<float> slotOf(float value) { return std::vector<float>(16, value); }

class ZeroSize : public ::testing::TestWithParam<QSize> {};

// A control squeezed to nothing lays out to an empty trace rectangle, draws no slot and keeps
// every sample it is given.
TEST_P(ZeroSize, LaysOutEmptyDrawsNothingAndKeepsTheSamples) {
    test::ensureApplication();
    PlotterCore core;
    core.AddTrace(100);
    core.AddTrace(100);
    core.onDraw(QRect(0, 0, 300, 200));
    test::push(core, 0, slotOf(0.5f));
    test::push(core, 1, slotOf(0.5f));
    core.DrawSlot();

    // The messages are static and outlive a test, so earlier ones are dropped first.
    QtWarnings::messages().clear();
    {
        const QtWarnings warnings;
        core.onDraw(QRect(QPoint(0, 0), GetParam()));
        EXPECT_TRUE(core.traceRect().isEmpty());
        for (int i = 0; i < 3; ++i) {
            test::push(core, 0, slotOf(-0.5f));
            test::push(core, 1, slotOf(-0.5f));
            core.DrawSlot();
        }
        core.Redraw();
        core.tick();
    }
    EXPECT_TRUE(QtWarnings::messages().empty())
        << QtWarnings::messages().size() << " warnings, the first: "
        << QtWarnings::messages().front().toStdString();
    for (const auto& trace : core.traces()) {
        // Each trace got four slots of 16 samples, 64 in total; only the first was drawn, so 3 x
        // 16 = 48 stay pending.
        EXPECT_EQ(trace->queue().fill(), 64);
        EXPECT_EQ(trace->queue().pendingCount(), 48);
    }

    core.onDraw(QRect(0, 0, 300, 200));
    EXPECT_EQ(core.TraceRectWidth(), 300);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ZeroSize,
                         ::testing::Values(QSize(0, 0), QSize(0, 200), QSize(300, 0)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" +
                                    std::to_string(info.param.height());
                         });

}  // namespace
}  // namespace plotter
