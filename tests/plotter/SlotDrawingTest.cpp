/*
 * Feeds a control slot by slot and compares its picture buffers and dirty rectangles before and
 * after each draw. A fixture builds the control, pushes a continuing sine and draws, returning the
 * rectangles the draw reported. In sweep mode a strip advances across the page with an empty bar
 * ahead of it; in panning mode the whole page scrolls. With a page of 299 samples on 300 pixels
 * one sample moves the drawing by one pixel, which is where the expected coordinates come from.
 */
#include "PlotterTestSupport.h"

#include "plotter/objects/traces/Trace.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace plotter {
namespace {

using Strips = std::array<QRect, 2>;

// A control that records the pixels its sweeps test the cursor markers with.
class MarkerCore : public PlotterCore {
public:
    // In order of the calls, so back() belongs to the latest sweep. The override below records in
    // place of the base check, which does not run in these tests.
    std::vector<int32_t> markerPixels;

protected:
    void checkCursorMarkers(int32_t pixel) override { markerPixels.push_back(pixel); }
};

// Pixels that differ between two images outside the given rectangles.
int changedOutside(const QImage& before, const QImage& after, const Strips& strips) {
    int changed = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            // A default QRect contains no point, so a sweep that needs one strip can leave the
            // second one empty.
            const bool inside = strips[0].contains(x, y) || strips[1].contains(x, y);
            changed += !inside && before.pixel(x, y) != after.pixel(x, y);
        }
    }
    return changed;
}

// Every column left of `limit` shows what the column `shift` to its right showed before.
bool scrolledBy(const QImage& before, const QImage& after, int shift, int limit) {
    // The sum of limit and shift must not exceed the image width, since column x + shift is read.
    // With shift 16 and limit 283 the last column read is 298.
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < limit; ++x) {
            if (after.pixel(x, y) != before.pixel(x + shift, y)) {
                return false;
            }
        }
    }
    return true;
}

// One trace fed with a sine around the middle of the control, slot by slot.
class SlotDrawing : public ::testing::Test {
protected:
    // Replaces any earlier control, so a test can call it once per round and start with an empty
    // trace. The sine counter is not reset and runs on from round to round.
    void build(QSize size, int32_t samplesForPage, bool vertical = false, bool panning = false) {
        core = std::make_unique<MarkerCore>();
        core->setVertical(vertical);
        core->setPanning(panning);
        core->AddTrace(samplesForPage);
        core->onDraw(QRect(QPoint(0, 0), size));
    }

    Strips slot(int n) {
        push(0, n);
        core->DrawSlot();
        return core->dirtyRects();
    }

    // Adds samples without drawing them, which lets a test load several traces before one
    // DrawSlot. All traces take their values from the same counter.
    void push(size_t trace, int n) {
        std::vector<float> samples(static_cast<size_t>(n));
        for (float& sample : samples) {
            sample = static_cast<float>(40.0 * std::sin(0.15 * next++));
        }
        core->AddSamples(static_cast<int32_t>(trace), samples);
    }

    std::unique_ptr<MarkerCore> core;
    int next = 0;
};

// Call 2 draws samples 16 to 31 but starts at column 15 to join the last drawn sample: 1 + 16 + 10
// for the bar makes 27. Call 19 draws up to sample 303. It fills columns 287 to 299, then wraps,
// and as 303 - 299 = 4 the second strip covers columns 0 to 4 plus the bar, 15 in all. Vertically
// time runs up from the bottom, so the marker starts at 300 and falls to 285.
TEST_F(SlotDrawing, SweepTouchesOnlyItsStripsAndShowsAllItDrew) {
    const struct {
        bool vertical;
        QSize size;
        int call;
        Strips strips;
        int32_t marker;
    } cases[] = {
        {false, {300, 200}, 1, {QRect(0, 0, 26, 200), QRect()}, 0},
        {false, {300, 200}, 2, {QRect(15, 0, 27, 200), QRect()}, 15},
        {false, {300, 200}, 19, {QRect(287, 0, 13, 200), QRect(0, 0, 15, 200)}, 0},
        {true, {200, 300}, 1, {QRect(0, 273, 200, 27), QRect()}, 300},
        {true, {200, 300}, 2, {QRect(0, 257, 200, 28), QRect()}, 285},
    };
    for (const bool vertical : {false, true}) {
        build(vertical ? QSize(200, 300) : QSize(300, 200), 299, vertical);
        for (int call = 1; call <= 40; ++call) {
            const QImage before = core->frontBuffer().copy();
            const Strips strips = slot(16);
            ASSERT_EQ(changedOutside(before, core->frontBuffer(), strips), 0) << call << vertical;
            // The two buffers can be equal because no overlay is present. A difference would mean
            // that something was drawn but not copied to the picture shown.
            ASSERT_EQ(core->frontBuffer(), core->traceBuffer()) << "all drawn is shown " << call;
            for (const auto& c : cases) {
                if (c.vertical == vertical && c.call == call) {
                    EXPECT_EQ(strips, c.strips) << call << vertical;
                    EXPECT_EQ(core->markerPixels.back(), c.marker) << call << vertical;
                }
            }
        }
        // One marker test per draw, even for the sweeps that wrap into two strips.
        EXPECT_EQ(core->markerPixels.size(), 40u);
    }
}

// With 14 samples a call, call 20 ends at column 279 and its bar takes 280 to 289. Call 21 ends at
// 293, and a full bar would reach 303, so it is cut at 299 and must not continue at the start of
// the page.
TEST_F(SlotDrawing, EmptyBarAheadOfTheSweepIsCutAtTheEndOfThePage) {
    const QRgb barColor = 0xFFC0FFC0;
    for (const bool transparent : {true, false}) {
        build({300, 200}, 299);
        core->setEmptyBarTransparent(transparent);
        core->setEmptyBarColor(0xC0FFC0);
        // A failed ASSERT in a lambda leaves just the lambda, so the rest of the test still runs.
        const auto expectBar = [&](int left, int right) {
            for (int y = 0; y < 200; ++y) {
                for (int x = left; x <= right; ++x) {
                    // A transparent bar shows the background with its grid, so the expected colour
                    // has to be read pixel by pixel.
                    const QRgb expected = transparent ? core->backgroundBuffer().pixel(x, y) : barColor;
                    ASSERT_EQ(core->frontBuffer().pixel(x, y), expected) << x << "," << y;
                }
            }
        };
        for (int call = 1; call < 20; ++call) {
            slot(14);
        }
        EXPECT_EQ(slot(14)[0], QRect(265, 0, 25, 200));
        expectBar(280, 289);
        EXPECT_EQ(slot(14)[0], QRect(279, 0, 21, 200)) << "the 21st call";
        expectBar(294, 299);
        if (!transparent) {
            EXPECT_NE(core->frontBuffer().pixel(290, 0), barColor) << "the old bar is gone";
            EXPECT_NE(core->frontBuffer().pixel(293, 0), barColor);
        }
    }
}

// The first two slots hold 315 samples, more than a page, so the page is full and scrolling before
// anything is compared. Each further slot must shift the picture by 16 columns, leaving the
// rightmost ones for the new samples. Redraw then serves as the reference for the incremental
// picture.
TEST_F(SlotDrawing, PanningScrollsThePageAndItsGridWithTheSamples) {
    build({300, 200}, 299, false, true);
    slot(299);
    slot(16);
    core->Redraw();
    for (int call = 0; call < 5; ++call) {
        const QImage before = core->frontBuffer().copy();
        EXPECT_EQ(slot(16), Strips({QRect(0, 0, 300, 200), QRect()}));
        EXPECT_TRUE(scrolledBy(before, core->frontBuffer(), 16, 299 - 16)) << call;
        const QImage incremental = core->frontBuffer().copy();
        core->Redraw();
        // Column 0 may still hold the segment from a sample that has scrolled out of the page.
        const QRect compared(1, 0, 299, 200);
        EXPECT_EQ(core->frontBuffer().copy(compared), incremental.copy(compared))
            << "as a full recomposition draws it " << call;
    }
    // Panning does not test the cursor markers at all, unlike a sweep.
    EXPECT_TRUE(core->markerPixels.empty());
}

// Past a page boundary the scrolled grid stays where a full recomposition puts it. When time
// runs up, the origin row may still hold the segment of a sample scrolled out of the page.
TEST_F(SlotDrawing, PanningRedrawChangesNoPixelOfWhatTheSlotsDrew) {
    for (const bool vertical : {false, true}) {
        build(vertical ? QSize(200, 300) : QSize(300, 200), 299, vertical, true);
        const QRect compared = vertical ? QRect(0, 0, 200, 299) : QRect(0, 0, 300, 200);
        int drawn = 0;
        // Totals, not increments, since the counter carries on. At 16 samples a slot, 19 slots
        // make 304 samples, just past the 299 of a page.
        for (const int total : {19, 20, 100}) {
            for (; drawn < total; ++drawn) {
                core->AddSamples(0, std::vector<float>(16, 0.0f));
                core->DrawSlot();
            }
            const QImage incremental = core->frontBuffer().copy(compared);
            core->Redraw();
            EXPECT_EQ(core->frontBuffer().copy(compared), incremental)
                << "after " << total << " slots, vertical " << vertical;
        }
    }
}

// With 2990 samples on 299 pixel steps a pixel takes 10 samples. Four samples are 0.4 of a pixel:
// nothing is drawn and they stay pending. Four more make 0.8, which already scrolls by one column
// and uses up all eight, so the wait ends before a full pixel is reached.
TEST_F(SlotDrawing, PanningWaitsUntilTheSamplesSpanAPixel) {
    build({300, 200}, 2990, false, true);
    slot(2990);
    slot(10);
    const QImage before = core->frontBuffer().copy();
    EXPECT_EQ(slot(4), Strips({QRect(), QRect()}));
    EXPECT_EQ(core->frontBuffer(), before);
    EXPECT_EQ(core->traces()[0]->queue().pendingCount(), 4);
    EXPECT_EQ(slot(4), Strips({QRect(0, 0, 300, 200), QRect()}));
    EXPECT_TRUE(scrolledBy(before, core->frontBuffer(), 1, 298));
    EXPECT_EQ(core->traces()[0]->queue().pendingCount(), 0);
    EXPECT_TRUE(core->markerPixels.empty());
}

// Trace 0 decides whether a slot is drawn. Samples waiting on trace 1 alone stay pending, and the
// picture, the drawing time and the dirty rectangles all keep the values of the last real draw.
TEST_F(SlotDrawing, NothingPendingOnTraceZeroDrawsNothing) {
    build({300, 200}, 299);
    core->AddTrace(299);
    push(0, 16);
    push(1, 16);
    core->DrawSlot();
    const float timeDrawing = core->TimeDrawing();
    const Strips strips = core->dirtyRects();
    const QImage before = core->frontBuffer().copy();
    push(1, 16);
    core->DrawSlot();
    EXPECT_EQ(core->frontBuffer(), before);
    EXPECT_EQ(core->TimeDrawing(), timeDrawing);
    EXPECT_EQ(core->dirtyRects(), strips);
    EXPECT_EQ(core->traces()[1]->queue().pendingCount(), 16);
}

TEST_F(SlotDrawing, WithoutTracesDrawSlotDoesNothingAndClearSamplesShowsTheBackground) {
    // Hides the fixture's member of the same name, which this test leaves unbuilt.
    const auto core = test::composedCore(QSize(300, 200));
    // White makes the check on the picture meaningful: a DrawSlot that restored the background
    // would change it.
    core->frontBuffer().fill(test::kWhite);
    const auto invalidated = test::recordInvalidations(*core);
    core->DrawSlot();
    EXPECT_TRUE(invalidated->empty());
    EXPECT_EQ(core->frontBuffer().pixel(150, 100), test::kWhite);
    core->ClearSamples();
    EXPECT_EQ(core->frontBuffer(), core->backgroundBuffer());
    EXPECT_EQ(*invalidated, std::vector<QRect>({QRect(0, 0, 300, 200)}));
}

// After 80 samples the sweep would go on from column 79. Cleared, it reports the same strip and
// marker as a first call, with no segment joining it to the old samples.
TEST_F(SlotDrawing, ClearSamplesRestartsTheSweepAtTheOrigin) {
    build({300, 200}, 299);
    for (int call = 0; call < 5; ++call) {
        slot(16);
    }
    core->ClearSamples();
    EXPECT_EQ(core->frontBuffer(), core->backgroundBuffer()) << "no trace left";
    EXPECT_EQ(slot(16)[0], QRect(0, 0, 26, 200));
    EXPECT_EQ(core->markerPixels.back(), 0);
}

// Channel by channel, a constant-alpha blend of s over d.
QRgb blended(QRgb s, QRgb d, int a) {
    // Adding 127 rounds to the nearest value instead of down: 1 over 0 at alpha 128 gives (128 +
    // 127) / 255 = 1, where plain division gives 0.
    const auto channel = [a](int sc, int dc) { return (sc * a + dc * (255 - a) + 127) / 255; };
    return qRgba(channel(qRed(s), qRed(d)), channel(qGreen(s), qGreen(d)), channel(qBlue(s), qBlue(d)),
                 channel(qAlpha(s), qAlpha(d)));
}

TEST_F(SlotDrawing, OverlaysStayOnTopOfNewSamples) {
    build({300, 200}, 299);
    const QRect area(10, 50, 20, 100);
    auto overlay = std::make_shared<test::FilledRect>(*core, area);
    // Control colours hold red in the low byte, so this is the opaque red 0xFFFF0000 that the
    // blend below uses.
    overlay->setColor(0x0000FF);
    core->appendObject(overlay);
    core->Redraw();
    slot(16);
    const QImage before = core->frontBuffer().copy();
    const Strips strips = slot(16);
    ASSERT_EQ(strips[0], QRect(15, 0, 27, 200));
    int newTracePixels = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb shown = core->frontBuffer().pixel(x, y);
            // The overlay covers columns 10 to 29 and the strip begins at 15. Columns 10 to 14
            // must keep their pixels, since blending there again would deepen the overlay's
            // colour.
            if (!strips[0].contains(x, y)) {
                ASSERT_EQ(shown, before.pixel(x, y)) << x << "," << y;
                continue;
            }
            // The trace buffer holds the picture without the overlay, so blending over it once
            // must give exactly what is shown.
            const QRgb beneath = core->traceBuffer().pixel(x, y);
            ASSERT_EQ(shown, blended(0xFFFF0000, beneath, overlay->blendAlpha())) << x << "," << y;
            newTracePixels += beneath != core->backgroundBuffer().pixel(x, y);
        }
    }
    EXPECT_GT(newTracePixels, 0) << "the strip under the overlay holds trace pixels";
}

}  // namespace
}  // namespace plotter
