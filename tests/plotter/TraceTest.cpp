/*
 * Tests a trace from its sample ring up to the painted page. Pushed samples wait in the ring until
 * drawSlot or a redraw reads them and strokes them at the sweep position. Amplitudes go from
 * sample to pixel through gain and baseline, upwards being a smaller row. The page fixture makes
 * one slot one pixel wide, so slot numbers serve as columns, while the short page has five slots
 * whose steps can be followed by hand. Gain, show and hide share one animation, which moves on by
 * one step per tick().
 */
#include "PlotterTestSupport.h"

#include "plotter/objects/traces/AmplitudeMap.h"
#include "plotter/objects/traces/Trace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <numbers>

namespace plotter {
namespace {

using test::kBlack;

// Each case fills a ring of 3 and pushes again. A push longer than the ring returns false and
// keeps its newest samples, so 1 to 5 leave 3, 4, 5. After 1, 2 the write position is 2: 3 goes
// there, 4 wraps to slot 0, and the ring reads 4, 2, 3.
TEST(TraceQueue, KeepsTheLastCapacitySamples) {
    const struct {
        std::vector<float> before;
        std::vector<float> pushed;
        bool whole;
        std::vector<float> buffer;
        int32_t writePos;
        int32_t fill;
    } cases[] = {
        {{}, {1, 2, 3}, true, {1, 2, 3}, 0, 3},
        {{}, {1, 2, 3, 4, 5}, false, {3, 4, 5}, 0, 3},
        {{1}, {2, 3}, true, {1, 2, 3}, 0, 3},
        {{1, 2}, {3, 4}, true, {4, 2, 3}, 1, 3},
        {{}, {7}, true, {7, 0, 0}, 1, 1},
    };
    for (const auto& c : cases) {
        TraceQueue queue;
        queue.allocate(3);
        // With an empty block this pushes nothing, which must leave the ring as allocated.
        queue.push(c.before.data(), static_cast<int32_t>(c.before.size()));
        EXPECT_EQ(queue.push(c.pushed.data(), static_cast<int32_t>(c.pushed.size())), c.whole);
        EXPECT_EQ(queue.buffer(), c.buffer);
        EXPECT_EQ(queue.writePos(), c.writePos);
        EXPECT_EQ(queue.fill(), c.fill);
        EXPECT_EQ(queue.readPos(), 0) << "a push never moves the read position";
    }
}

// The count is write position minus read position, modulo 3. After two reads and two more samples
// it is 1 - 2, which wraps to 2. The last push brings the write position to 0, and 0 - 2 wraps to
// 1, although four samples have gone unread.
TEST(TraceQueue, PendingCountWrapsModuloTheCapacity) {
    TraceQueue queue;
    queue.allocate(3);
    const float samples[] = {1, 2};
    queue.push(samples, 2);
    EXPECT_EQ(queue.pendingCount(), 2);
    EXPECT_EQ(queue.read(), 1.0f);
    EXPECT_EQ(queue.read(), 2.0f);
    queue.push(samples, 2);
    EXPECT_EQ(queue.writePos(), 1);
    EXPECT_EQ(queue.readPos(), 2);
    EXPECT_EQ(queue.pendingCount(), 2);
    queue.push(samples, 2);
    EXPECT_EQ(queue.pendingCount(), 1) << "an overrun wraps past the read position";
    queue.clear();
    EXPECT_EQ(queue.buffer(), std::vector<float>(3, 0.0f));
    EXPECT_EQ(queue.fill(), 0);
    EXPECT_EQ(queue.pendingCount(), 0);
}

// A trace whose ring cannot be allocated.
class StarvedTrace : public Trace {
public:
    using Trace::Trace;

protected:
    void allocateStorage(int32_t) override { throw std::bad_alloc(); }
};

TEST(TraceAllocation, AFailedRingIsReportedAndNothingIsAppended) {
    PlotterCore core;
    auto starved = std::make_shared<StarvedTrace>(&core, 0);
    EXPECT_FALSE(core.appendTrace(starved, 100));
    EXPECT_TRUE(core.traces().empty());
    // A failed allocation leaves a ring of capacity 0, which refuses pushes instead of wrapping an
    // index by zero.
    EXPECT_EQ(starved->queue().capacity(), 0);
    EXPECT_EQ(starved->heldBytes(), 0u);
    const float sample = 1.0f;
    EXPECT_FALSE(starved->queue().push(&sample, 1));
    EXPECT_EQ(starved->queue().fill(), 0);

    ASSERT_TRUE(core.appendTrace(100));
    ASSERT_TRUE(core.appendTrace(4));
    EXPECT_EQ(core.traces()[1]->number(), 1);
    // The ring holds one sample more than the page length asked for, one for each slot from 0 to
    // 4.
    EXPECT_EQ(core.traces()[1]->queue().capacity(), 5);
    EXPECT_EQ(core.traces()[1]->allocQueue(4), 0) << "the same size keeps the ring";
    EXPECT_EQ(core.traceLabels().size(), 2u);
}

// A 300 x 200 control with one trace of 299 samples per page, one pixel per slot, baseline
// in the middle (pixel 99.5) and gain 1.
class TraceOnPage : public ::testing::Test {
protected:
    // 299 samples per page make 300 slots on 300 columns. The amplitude axis spans 199 pixels, so
    // position 0.5 gives 99.5; layout() comes after the position is set so that the pixel reflects
    // it.
    explicit TraceOnPage(int32_t samplesForPage = 299) : core(test::composedCore(QSize(300, 200))) {
        EXPECT_TRUE(core->appendTrace(samplesForPage));
        trace().setBaselinePosition(0.5);
        trace().layout();
    }

    Trace& trace() const { return *core->traces()[0]; }
    QRgb at(int x, int y) const { return core->frontBuffer().pixel(x, y); }
    // Whether the trace's pen reached the slot's point at this amplitude: the point itself, or the
    // pixel before it on the time axis where the point ends a stroke (a flat cap leaves it out).
    bool drawnAt(int slot, int amplitude) const {
        const int time = trace().timePixel(slot);
        const QImage& buffer = core->traceBuffer();
        // Slot 0 has no pixel before it, so the second look is skipped there.
        return buffer.pixel(time, amplitude) == kBlack || (time > 0 && buffer.pixel(time - 1, amplitude) == kBlack);
    }

    std::unique_ptr<PlotterCore> core;
};

// Zero lands on 99.5 and is drawn in row 100; one lands on 98.5 and is drawn in row 99.
TEST_F(TraceOnPage, AmplitudesRoundHalfAwayFromZero) {
    EXPECT_EQ(trace().baselinePixel(), 99.5);
    test::push(*core, 0, {0, 0, 0, 0, 1, 1, 1, 1});
    core->Redraw();
    EXPECT_TRUE(drawnAt(0, 100));
    EXPECT_TRUE(drawnAt(5, 99));
    EXPECT_EQ(at(1, 100), kBlack);
    EXPECT_EQ(at(6, 99), kBlack);
    EXPECT_NE(at(1, 99), kBlack);
    EXPECT_NE(at(6, 100), kBlack);
}

TEST_F(TraceOnPage, AmplitudesBeyondSixteenBitsAreClamped) {
    test::push(*core, 0, {0, 0, 40000, 0, 0});
    core->Redraw();
    // 99.5 - 40000 lies far below the 16-bit range and is held at its lower end. Cut to 16 bits it
    // would wrap to a large positive row, and the stroke would run down the page; hence the check
    // that no row from 101 on is painted.
    EXPECT_EQ((AmplitudeMap{trace().baselinePixel(), trace().currentGain()}(40000.0f)), -32768);
    bool reachesTop = false;
    for (int x = 0; x < 10; ++x) {
        reachesTop = reachesTop || at(x, 0) == kBlack;
        for (int y = 101; y < 200; ++y) {
            ASSERT_NE(at(x, y), kBlack) << x << "," << y;
        }
    }
    EXPECT_TRUE(reachesTop);
}

TEST_F(TraceOnPage, HitTestCoversTheBaselineBandOnly) {
    const auto hits = [&](int x, int y) { return trace().hitTest(x, y); };
    // The baseline rounds to pixel 100, and the band reaches from there three pixels back, to 97.
    for (int y = 97; y <= 100; ++y) {
        EXPECT_TRUE(hits(150, y)) << y;
    }
    EXPECT_FALSE(hits(150, 96));
    EXPECT_FALSE(hits(150, 101));
    EXPECT_FALSE(hits(300, 98)) << "outside the trace rectangle";

    std::vector<QVariantList> events;
    QObject::connect(core.get(), &PlotterCore::eventFired, [&](int32_t id, const QVariantList& args) {
        if (id == 18) events.push_back(args);
    });
    trace().mouseOver(150, 98);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], QVariantList({QVariant::fromValue<int16_t>(0), QVariant::fromValue<int32_t>(150),
                                       QVariant::fromValue<int32_t>(98)}));

    trace().hide();
    EXPECT_TRUE(hits(150, 98)) << "a hiding trace is still hit";
    // tick() returns true as long as it changed something, so this runs the animation to its end.
    while (trace().tick()) {
    }
    EXPECT_EQ(trace().visibility(), GraphicObject::Hidden);
    EXPECT_FALSE(hits(150, 98));
}

TEST_F(TraceOnPage, HitTestFollowsAVerticalControl) {
    core->setVertical(true);
    // The amplitude axis now runs over the 300 columns: 0.5 x 299 = 149.5. The band becomes
    // columns 147 to 150.
    EXPECT_EQ(trace().baselinePixel(), 149.5);
    EXPECT_TRUE(trace().hitTest(147, 20));
    EXPECT_TRUE(trace().hitTest(150, 20));
    EXPECT_FALSE(trace().hitTest(151, 20));
    EXPECT_FALSE(trace().hitTest(146, 20));
}

TEST_F(TraceOnPage, HideAnimatesTheGainDownAndEndsHidden) {
    trace().setGain(2.0f);
    trace().hide();
    EXPECT_EQ(trace().visibility(), GraphicObject::Hiding);
    // Tick k takes k tenths off what is left: 2.0 becomes 1.8, then 1.44, then 1.008. The sixth
    // tick does not go on with the series but ends at zero.
    for (const float factor : {0.9f, 0.72f, 0.504f, 0.3024f, 0.1512f}) {
        EXPECT_TRUE(trace().tick());
        EXPECT_NEAR(trace().currentGain(), 2.0f * factor, 1e-5) << factor;
        EXPECT_EQ(trace().visibility(), GraphicObject::Hiding);
    }
    EXPECT_TRUE(trace().tick());
    EXPECT_EQ(trace().currentGain(), 0.0f);
    EXPECT_EQ(trace().visibility(), GraphicObject::Hidden);
    EXPECT_FALSE(trace().tick());
}

TEST_F(TraceOnPage, GainSetWhileHiddenShowsFromZeroAtTheNextShow) {
    trace().setGain(2.0f);
    trace().hide();
    while (trace().tick()) {
    }
    trace().setGain(3.0f);
    EXPECT_FALSE(trace().tick()) << "nothing animates while hidden";
    trace().show();
    EXPECT_EQ(trace().visibility(), GraphicObject::Showing);
    // The show starts from zero towards the gain put while hidden, 3, not the 2 from before the
    // hide.
    EXPECT_EQ(trace().currentGain(), 0.0f);
    EXPECT_TRUE(trace().tick());
    // The first tick covers a tenth of the way, 3 x 0.1; the tenth covers all that is left and
    // lands on 3 exactly.
    EXPECT_NEAR(trace().currentGain(), 0.3f, 1e-6);
    for (int tick = 2; tick <= 10; ++tick) {
        EXPECT_TRUE(trace().tick());
    }
    EXPECT_EQ(trace().currentGain(), 3.0f);
    EXPECT_EQ(trace().visibility(), GraphicObject::Shown);
}

TEST_F(TraceOnPage, GainSetDuringAnAnimationRestartsFromThePreviousTarget) {
    trace().setGain(1.0f);
    trace().setGain(5.0f);
    EXPECT_EQ(trace().currentGain(), 1.0f);
    trace().tick();
    trace().tick();
    // From 1 towards 5: 1 + 4 x 0.1 = 1.4, then 1.4 + 3.6 x 0.2 = 2.12.
    EXPECT_NEAR(trace().currentGain(), 2.12f, 1e-5);
    trace().setGain(9.0f);
    // A new target first jumps to the old one, 5, and starts the steps over: 5 + 4 x 0.1 = 5.4.
    EXPECT_EQ(trace().currentGain(), 5.0f);
    trace().tick();
    EXPECT_NEAR(trace().currentGain(), 5.4f, 1e-5);
}

TEST_F(TraceOnPage, ShortOrNegativeDurationsSwitchAtOnce) {
    // None of these reaches 50 ms, the length of one step, so there is nothing to animate. The
    // duration is stored even where setting it raises an error.
    for (const int32_t duration : {0, 49, -100}) {
        test::raisedBy([&] { core->setTimeGainChange(duration); });
        ASSERT_EQ(core->TimeGainChange(), duration);
        trace().setGain(2.0f);
        trace().hide();
        EXPECT_EQ(trace().currentGain(), 0.0f) << duration;
        // The gain is already 0, but the visibility still says Hiding, since no tick has ended the
        // hide.
        EXPECT_EQ(trace().visibility(), GraphicObject::Hiding) << duration;
        EXPECT_FALSE(trace().tick()) << duration;
        trace().show();
        EXPECT_EQ(trace().currentGain(), 2.0f) << duration;
        EXPECT_FALSE(trace().tick()) << duration;
    }
}

// No gain has been set here, so hiding and showing must bring back the initial 1.
TEST_F(TraceOnPage, AShowOrHideIsNotTheFirstGain) {
    trace().hide();
    while (trace().tick()) {
    }
    trace().show();
    while (trace().tick()) {
    }
    EXPECT_EQ(trace().currentGain(), 1.0f);
}

TEST_F(TraceOnPage, HiddenTracesConsumeSamplesWithoutPainting) {
    core->setTimeGainChange(0);
    trace().hide();
    test::push(*core, 0, std::vector<float>(20, 30.0f));
    // A deep copy, so that drawing into the trace buffer cannot change the picture it is compared
    // with.
    const QImage before = core->traceBuffer().copy();
    trace().drawSlot(core->traceBuffer());
    // Samples are read even though nothing is painted, so that they do not pile up and appear when
    // the trace is shown again.
    EXPECT_EQ(trace().queue().pendingCount(), 0);
    EXPECT_EQ(core->traceBuffer(), before);
}

TEST_F(TraceOnPage, RelativeGainScalesByTheAmplitudeAxisInTheSameDirection) {
    core->setGainType(PlotterEnums::RELATIVE);
    trace().setGain(0.25f);
    test::push(*core, 0, {0, 0.5f, 0.5f});
    core->Redraw();
    // 99.5 - 24.875 = 74.625, which rounds to 75.
    EXPECT_TRUE(drawnAt(1, 75)) << "99.5 - 0.5 x 0.25 x 199";
}

// With 300 samples and a period of 150 the peaks lie near slots 37 and 187 and the troughs near
// 112 and 262, the columns probed below.
std::vector<float> sine(int samples, int period, float amplitude) {
    std::vector<float> values;
    for (int j = 0; j < samples; ++j) {
        values.push_back(amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * j / period)));
    }
    return values;
}

TEST_F(TraceOnPage, DrawersFillTheirSideOfTheBaseline) {
    const struct {
        int16_t type;
        bool positiveLobe;
        bool negativeLobe;
    } cases[] = {{PlotterEnums::TRACE_LINE, false, false},
                 {PlotterEnums::TRACE_FILLED, true, true},
                 {PlotterEnums::TRACE_WIGGLE_UP, true, false},
                 {PlotterEnums::TRACE_WIGGLE_DOWN, false, true},
                 {7, false, false}};
    // The trace is used again for each type, so the ring and the sweep position are reset to start
    // every page at slot 0.
    for (const auto& c : cases) {
        trace().setType(c.type);
        EXPECT_EQ(trace().getType(), c.type);
        trace().queue().clear();
        trace().setSweepPos(0);
        test::push(*core, 0, sine(300, 150, 50.0f));
        core->Redraw();
        const auto filled = [&](int x, int y) {
            // Compared with the background picture instead of a colour, so any fill counts.
            return core->frontBuffer().pixel(x, y) != core->backgroundBuffer().pixel(x, y);
        };
        // The peaks reach row 50 and the baseline is at 99.5, so row 75 lies inside the upper
        // lobe; row 125 lies inside the lower one in the same way. The unknown type 7 is kept as
        // put and fills neither, like a plain line.
        EXPECT_EQ(filled(37, 75), c.positiveLobe) << c.type;
        EXPECT_EQ(filled(187, 75), c.positiveLobe) << c.type;
        EXPECT_EQ(filled(112, 125), c.negativeLobe) << c.type;
        EXPECT_EQ(filled(262, 125), c.negativeLobe) << c.type;
        const AmplitudeMap map{trace().baselinePixel(), trace().currentGain()};
        EXPECT_EQ(at(37, map(sine(300, 150, 50.0f)[37])), kBlack) << "the curve lies on top, type " << c.type;
        EXPECT_EQ(at(112, map(sine(300, 150, 50.0f)[112])), kBlack) << c.type;
    }
}

TEST_F(TraceOnPage, ThickPenCoversThreePixelsAcross) {
    trace().setThickness(3);
    test::push(*core, 0, std::vector<float>(300, 0.0f));
    core->Redraw();
    std::vector<int> rows;
    for (int y = 0; y < 200; ++y) {
        if (at(150, y) == kBlack) rows.push_back(y);
    }
    ASSERT_EQ(rows.size(), 3u);
    // Three rows spanning a distance of 2 are adjacent, so the pen leaves no gap.
    EXPECT_EQ(rows[2] - rows[0], 2);
    EXPECT_TRUE(rows[0] <= 100 && 100 <= rows[2]);
}

TEST_F(TraceOnPage, EmptyBarFollowsTheNewestSampleOfAPageNotFull) {
    core->setEmptyBarTransparent(false);
    core->setEmptyBarColor(0x0000FF);
    test::push(*core, 0, std::vector<float>(50, 30.0f));
    core->Redraw();
    const QRgb bar = qRgb(255, 0, 0);
    for (int x = 45; x < 65; ++x) {
        // Row 150 is far from the curve near row 70. The bar begins right after the 50 samples and
        // is ten pixels wide, columns 50 to 59.
        EXPECT_EQ(at(x, 150) == bar, x >= 50 && x < 60) << x;
    }
    EXPECT_EQ(trace().sweepPos(), 50);
    EXPECT_EQ(trace().queue().pendingCount(), 0) << "the redraw drew every stored sample";
}

class TraceBesideLabels : public TraceOnPage {
protected:
    // The labels have no text and so no width, but the margin of 10 remains: the trace rectangle
    // is 290 wide, matching the 290 slots of 289 samples per page.
    TraceBesideLabels() : TraceOnPage(289) {
        core->setShowTraceLabels(true);
        core->setTraceLabelPosition(PlotterEnums::PAGE_END);
        core->Redraw();
    }
};

TEST_F(TraceBesideLabels, EmptyBarIsCutAtTheTraceRectangle) {
    ASSERT_EQ(core->traceRect(), QRect(0, 0, 290, 200));
    core->setEmptyBarTransparent(false);
    core->setEmptyBarColor(0x0000FF);
    test::push(*core, 0, std::vector<float>(285, 30.0f));
    core->Redraw();
    const QRgb bar = qRgb(255, 0, 0);
    for (int x = 280; x < 300; ++x) {
        // The bar would reach column 294 but ends with the rectangle at 289.
        EXPECT_EQ(at(x, 150) == bar, x >= 285 && x < 290) << x;
    }
}

// Five slots across the page: samplesForPage 4.
class ShortPage : public TraceOnPage {
protected:
    ShortPage() : TraceOnPage(4) {}

    // Draws only into the trace buffer, one push at a time; the front buffer is not recomposed.
    void pushAndDraw(const std::vector<float>& samples) {
        test::push(*core, 0, samples);
        trace().drawSlot(core->traceBuffer());
    }
};

TEST_F(ShortPage, OneStoredSampleDrawsNothing) {
    const QImage before = core->traceBuffer().copy();
    pushAndDraw({40});
    // A stroke needs two points, so a single sample stays pending until the next arrives and both
    // are drawn.
    EXPECT_EQ(trace().queue().pendingCount(), 1);
    EXPECT_EQ(core->traceBuffer(), before);
    pushAndDraw({50});
    EXPECT_EQ(trace().queue().pendingCount(), 0);
    EXPECT_EQ(trace().sweepPos(), 2);
    EXPECT_NE(core->traceBuffer(), before);
}

TEST_F(ShortPage, TheLastSlotIsDrawnAgainAsSlotZero) {
    pushAndDraw({0, 10, 20, 30});
    EXPECT_EQ(trace().sweepPos(), 4);
    pushAndDraw({40});
    EXPECT_EQ(trace().sweepPos(), 0);
    // Sample 40 closes the page at slot 4 and is left unread, so that the next stroke starts from
    // it at slot 0. With 50 and 60 it then fills slots 0 to 2 and the sweep stands at 3.
    EXPECT_EQ(trace().queue().pendingCount(), 1);
    EXPECT_TRUE(drawnAt(4, 60));
    pushAndDraw({50, 60});
    EXPECT_EQ(trace().sweepPos(), 3);
    EXPECT_EQ(trace().queue().pendingCount(), 0);
    EXPECT_TRUE(drawnAt(0, 60)) << "99.5 - 40";
    EXPECT_TRUE(drawnAt(1, 50));
    EXPECT_TRUE(drawnAt(2, 40));
}

TEST_F(ShortPage, FullPageRedrawKeepsTheReadPosition) {
    pushAndDraw({0, 10, 20, 30});
    pushAndDraw({40});
    pushAndDraw({50});
    ASSERT_EQ(trace().sweepPos(), 2);
    ASSERT_EQ(trace().queue().fill(), 5);
    const int32_t readPos = trace().queue().readPos();
    core->Redraw();
    EXPECT_EQ(trace().queue().readPos(), readPos);
    EXPECT_EQ(trace().sweepPos(), 2);
    // Slots 0 and 1 hold the new page's 40 and 50, slots 3 and 4 the older 30 and 40. The entry
    // for slot 2 is a placeholder that the loop skips.
    const std::vector<int> expected = {60, 50, 40 /* not redrawn */, 70, 60};
    for (const int slot : {0, 1, 3, 4}) {
        EXPECT_TRUE(drawnAt(slot, expected[static_cast<size_t>(slot)])) << slot;
    }
}

TEST_F(ShortPage, PanningRightAlignsAPageNotFull) {
    core->setPanning(true);
    test::push(*core, 0, {10, 20, 30, 40});
    core->Redraw();
    EXPECT_EQ(trace().queue().pendingCount(), 0);
    EXPECT_EQ(trace().sweepPos(), 0) << "exactly one page: the phase wraps";
    // Four samples on five slots leave slot 0 empty: 10 goes to slot 1 at 89.5, drawn in row 90,
    // and 40 to slot 4 in row 60.
    EXPECT_TRUE(drawnAt(1, 90));
    EXPECT_TRUE(drawnAt(4, 60)) << "the newest sample at the time-axis end";
    EXPECT_EQ(trace().timePixel(4), 299);
    // Slots are spread over columns 0 to 299, so slot 1 is at 299 / 4 = 74.75, rounded to 75.
    EXPECT_EQ(trace().timePixel(1), 75);
}

}  // namespace
}  // namespace plotter
