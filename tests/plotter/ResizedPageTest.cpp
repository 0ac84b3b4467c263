#include "PlotterTestSupport.h"

#include "plotter/objects/traces/Trace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace plotter {
namespace {

// A control of that size with traces of one page each, on a grid, fed slot by slot.
std::unique_ptr<PlotterCore> fed(QSize size, int32_t page, int traces, int slotCount, int slotSize) {
    auto core = std::make_unique<PlotterCore>();
    core->setTraceAutoPosition(false);
    for (int t = 0; t < traces; ++t) {
        core->AddTrace(page);
        core->setTraceGain(static_cast<int16_t>(t), 20.0f);
        core->setTraceBaselinePosition(static_cast<int16_t>(t), (t + 0.5f) / traces);
    }
    core->setGridDivisionX(5);
    core->setGridDivisionY(static_cast<int16_t>(2 * traces));
    core->setSubGridDivisionX(12);
    core->setSubGridDivisionY(3);
    core->onDraw(QRect(QPoint(0, 0), size));
    int n = 0;
    for (int s = 0; s < slotCount; ++s) {
        for (int t = 0; t < traces; ++t) {
            std::vector<float> v(static_cast<size_t>(slotSize));
            for (int i = 0; i < slotSize; ++i) v[static_cast<size_t>(i)] = static_cast<float>(std::sin((n + i) * 0.013 * (t + 1)));
            test::push(*core, static_cast<size_t>(t), v);
        }
        n += slotSize;
        core->DrawSlot();
    }
    return core;
}

// Pixels that differ between two pictures of one size.
int differing(const QImage& a, const QImage& b) {
    int d = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) d += a.pixel(x, y) != b.pixel(x, y);
    return d;
}

// A control resized in the middle of a page shows what one made at the new size shows from the
// same samples: its grid and the page it holds drawn at that size, nothing of the old picture;
// and it goes on sweeping as that one does.
TEST(ResizedPage, ShowsWhatAControlOfTheNewSizeShows) {
    test::ensureApplication();
    // A minute at 128 Hz: more slots than pixels, drawn by columns.
    const int page = 7680;
    auto a = fed(QSize(600, 300), page, 3, 180, 64);
    a->onDraw(QRect(0, 0, 300, 60));
    auto b = fed(QSize(300, 60), page, 3, 180, 64);
    b->Redraw();
    EXPECT_EQ(differing(a->frontBuffer(), b->frontBuffer()), 0);
    for (int s = 0; s < 3; ++s) {
        for (int t = 0; t < 3; ++t) {
            test::push(*a, static_cast<size_t>(t), std::vector<float>(64, 0.5f));
            test::push(*b, static_cast<size_t>(t), std::vector<float>(64, 0.5f));
        }
        a->DrawSlot();
        b->DrawSlot();
    }
    EXPECT_EQ(differing(a->frontBuffer(), b->frontBuffer()), 0);
}

}  // namespace
}  // namespace plotter
