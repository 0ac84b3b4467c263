// The background buffer is painted again only when what it shows changes: a recomposition with
// the same grid, colours and geometry leaves it as it is, and every input of the picture, or a
// write into the buffer, brings a fresh one.
#include "PlotterTestSupport.h"

#include "plotter/core/PlotterCore.h"
#include "plotter/core/PlotterEnums.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace plotter {
namespace {

const QSize kGridControl(120, 80);

// QImage changes its cache key when its content is altered, so an equal key means that nobody
// painted into the buffer. The core is taken as const so that looking does not go through the
// writable access that the last test uses.
qint64 backgroundKey(const PlotterCore& core) { return core.backgroundBuffer().cacheKey(); }

TEST(BackgroundReuse, ARecompositionWithTheSameInputsLeavesTheBufferUntouched) {
    const auto core = test::composedCore(kGridControl);
    core->AddTrace(500);
    // The first pass brings the buffer up to date after the trace was added. Only then is the key
    // a fair starting point for the second pass.
    core->Redraw();
    const qint64 before = backgroundKey(*core);
    core->Redraw();
    EXPECT_EQ(backgroundKey(*core), before);
}

// Each case changes one input on a control that has already been drawn and compares its background
// with that of a new control given the same change before its first draw. The new one has no
// earlier buffer to reuse, so it shows what the picture should be.
TEST(BackgroundReuse, EveryInputPaintsTheBackgroundAgain) {
    const struct {
        std::string input;
        std::function<void(PlotterCore&)> change;
    } cases[] = {
        {"BackColor", [](PlotterCore& c) { c.setBackColor(0x102030); }},
        {"GridColor", [](PlotterCore& c) { c.setGridColor(0x0000FF); }},
        {"SubGridColor", [](PlotterCore& c) { c.setSubGridColor(0x00FF00); }},
        {"GridVisible", [](PlotterCore& c) { c.setGridVisible(false); }},
        {"Vertical", [](PlotterCore& c) { c.setVertical(true); }},
        {"Panning", [](PlotterCore& c) { c.setPanning(true); }},
        {"GridStyle", [](PlotterCore& c) { c.setGridStyle(PlotterEnums::CIRCLE); }},
        {"SubGridStyle", [](PlotterCore& c) { c.setSubGridStyle(PlotterEnums::DASH); }},
        {"GridDivisionX", [](PlotterCore& c) { c.setGridDivisionX(3); }},
        {"GridDivisionY", [](PlotterCore& c) { c.setGridDivisionY(3); }},
        {"SubGridDivisionX", [](PlotterCore& c) { c.setSubGridDivisionX(2); }},
        {"SubGridDivisionY", [](PlotterCore& c) { c.setSubGridDivisionY(2); }},
        {"trace labels", [](PlotterCore& c) { c.setShowTraceLabels(true); }},
    };
    for (const auto& c : cases) {
        const auto core = test::composedCore(kGridControl);
        core->AddTrace(500);
        core->Redraw();
        // A deep copy, so the old picture stays available after the buffer is painted again.
        const QImage before = core->backgroundBuffer().copy();
        c.change(*core);
        core->Redraw();

        PlotterCore fresh;
        fresh.AddTrace(500);
        c.change(fresh);
        fresh.onDraw(QRect(QPoint(0, 0), kGridControl));
        // Guards the case itself: if the change made no visible difference, a stale buffer would
        // equal the fresh one and the comparison below would prove nothing.
        EXPECT_NE(fresh.backgroundBuffer(), before) << c.input << " shows nothing new";
        // Compares pixels, not cache keys, since two separate images have different keys even when
        // they look the same.
        EXPECT_EQ(std::as_const(*core).backgroundBuffer(), fresh.backgroundBuffer()) << c.input;
    }
}

TEST(BackgroundReuse, ANewSizePaintsTheBackgroundAgain) {
    const auto core = test::composedCore(kGridControl);
    // Draws the existing control at 90 by 60 after 120 by 80; the result must match a control
    // composed at the smaller size from the start.
    core->onDraw(QRect(0, 0, 90, 60));
    const auto fresh = test::composedCore(QSize(90, 60));
    EXPECT_EQ(std::as_const(*core).backgroundBuffer(), fresh->backgroundBuffer());
}

TEST(BackgroundReuse, AWriteIntoTheBufferPaintsItAgain) {
    const auto core = test::composedCore(kGridControl);
    const QRgb painted = core->backgroundBuffer().pixel(5, 5);
    // Writes straight into the buffer while every drawing input stays the same, so comparing
    // inputs alone would not reveal that the picture is spoiled.
    core->backgroundBuffer().setPixel(5, 5, test::kBlack);
    core->Redraw();
    // The original colour can be back only if the pass above painted the background again.
    EXPECT_EQ(std::as_const(*core).backgroundBuffer().pixel(5, 5), painted);
}

}  // namespace
}  // namespace plotter
