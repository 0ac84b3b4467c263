#include "PlotterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace plotter {
namespace {

// Slots far shorter than a pixel column move the empty bar by a column now and then: the front
// buffer shows what it showed when every slot copied its whole bar and blended the overlays over
// it again, and overlays in the bar's path stay as they were.
class EmptyBarStrip : public ::testing::Test {
protected:
    static constexpr int32_t kSamplesForPage = 3000;

    static std::unique_ptr<PlotterCore> sweepingCore(bool transparentBar) {
        auto core = test::composedCore(QSize(300, 200));
        core->setEmptyBarTransparent(transparentBar);
        core->setEmptyBarColor(0x00FF00);
        core->AddTrace(kSamplesForPage);
        auto overlay = std::make_shared<test::FilledRect>(*core, QRect(40, 20, 30, 160));
        overlay->setColor(0x0000FF);
        core->appendObject(overlay);
        core->Redraw();
        return core;
    }

    static void slot(PlotterCore& core, int call, int samples) {
        std::vector<float> values(static_cast<size_t>(samples));
        for (size_t i = 0; i < values.size(); ++i) {
            values[i] = static_cast<float>(40.0 * std::sin((call * samples + static_cast<int>(i)) * 0.05));
        }
        core.AddSamples(0, values);
        core.DrawSlot();
    }
};

TEST_F(EmptyBarStrip, ShowsWhatACopyOfTheWholeBarShowed) {
    for (const bool transparent : {false, true}) {
        for (const int samples : {3, 16, 64}) {
            const auto kept = sweepingCore(transparent);
            const auto whole = sweepingCore(transparent);
            for (int call = 0; call < 2 * kSamplesForPage / samples; ++call) {
                slot(*kept, call, samples);
                // Rectangles that are not the last slot's: the bar it drew counts as unknown.
                whole->picture().setDirtyRects(QRect(), QRect());
                slot(*whole, call, samples);
                ASSERT_EQ(kept->frontBuffer(), whole->frontBuffer())
                    << "call " << call << ", " << samples << " samples, transparent " << transparent;
                ASSERT_EQ(kept->dirtyRects(), whole->dirtyRects()) << call;
            }
        }
    }
}

}  // namespace
}  // namespace plotter
