/*
 * Covers the labels that belong to traces: how each is made along with its trace, where it is
 * placed, the band it takes from the trace rectangle, and how it is drawn, hit and faded. Traces
 * and their labels are parallel arrays, so one index names both. The layout fixture sets its
 * options first, then appends traces and gives them their texts, and last calls onDraw, which lays
 * out and paints; text extents, rectangles and pixels are read after that. Later changes are
 * expected to take effect without another onDraw.
 */
#include "PlotterTestSupport.h"

#include "plotter/objects/labels/Label.h"
#include "plotter/objects/traces/Trace.h"
#include "plotter/objects/labels/TraceLabel.h"
#include "plotter/raster/RasterOps.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace plotter {
namespace {

using E = PlotterEnums;

TEST(TraceLabels, EachTraceGetsARedLabelInTheStockFont) {
    PlotterCore core;
    QFont stock(QStringLiteral("DejaVu Sans"));
    stock.setPointSize(10);
    stock.setBold(true);
    stock.setItalic(true);
    core.setFont(stock);
    core.setTimeGainChange(300);
    // The font and the gain time are set before this call because the label takes them over when
    // it is made.
    ASSERT_TRUE(core.appendTrace(10));
    ASSERT_TRUE(core.appendTrace(10));
    ASSERT_EQ(core.traceLabels().size(), core.traces().size());
    const Label& label = *core.traceLabels()[1];
    EXPECT_EQ(label.kind(), ObjectKind::TraceLabel);
    EXPECT_EQ(label.index(), 1);
    EXPECT_EQ(label.getColor(), 0x0000FFu);
    EXPECT_EQ(label.blendAlpha(), 128);
    EXPECT_EQ(label.visibility(), GraphicObject::Shown);
    EXPECT_EQ(label.getFadeInMs(), 300);
    // Fading out takes three fifths of the time for fading in: 300 x 0.6 = 180.
    EXPECT_EQ(label.getFadeOutMs(), 180);
    EXPECT_EQ(label.getLogFont().faceName, "DejaVu Sans");
    // A negative height is a character height in pixels. Ten points at 96 dots per inch are 10 x
    // 96 / 72 = 13.33, rounded to 13.
    EXPECT_EQ(label.getLogFont().height, -13);
    EXPECT_TRUE(label.getBold());
    EXPECT_TRUE(label.getLogFont().italic);
    EXPECT_EQ(label.getTextOrientation(), E::TEXT_ROTATE_0);
    EXPECT_EQ(label.getAlignHor(), E::TEXT_ALIGN_LEFT);
    EXPECT_EQ(label.getAlignVer(), E::TEXT_ALIGN_CENTER_VER);

    QFont pixels(QStringLiteral("DejaVu Sans"));
    // A font given in pixels has no point size to convert, so 17 goes over as it is, with the sign
    // turned.
    pixels.setPixelSize(17);
    core.setFont(pixels);
    ASSERT_TRUE(core.appendTrace(10));
    EXPECT_EQ(core.traceLabels()[2]->getLogFont().height, -17);
}

TEST(TraceLabels, FadeTimesUseTheEffectiveGainChange) {
    const struct {
        int32_t timeGainChange, fadeIn, fadeOut;
    } cases[] = {{500, 500, 300}, {0, 0, 0}, {-40, 0, 0}, {45, 45, 27}, {25, 25, 15}};
    for (const auto& c : cases) {
        PlotterCore core;
        // Some of these durations may raise an error. It is swallowed here because the value is
        // stored all the same; a negative one then counts as 0 for the fades.
        test::raisedBy([&] { core.setTimeGainChange(c.timeGainChange); });
        ASSERT_TRUE(core.appendTrace(10));
        EXPECT_EQ(core.traceLabels()[0]->getFadeInMs(), c.fadeIn) << c.timeGainChange;
        EXPECT_EQ(core.traceLabels()[0]->getFadeOutMs(), c.fadeOut) << c.timeGainChange;
    }
}

// A control whose trace labels cannot be made.
class NoLabelCore : public PlotterCore {
protected:
    std::shared_ptr<TraceLabel> createTraceLabel(int16_t) override { throw std::bad_alloc(); }
};

// Trace and label are added together or not at all, so that the two arrays keep the same length
// and index.
TEST(TraceLabels, ATraceWhoseLabelCannotBeMadeIsNotAppended) {
    NoLabelCore core;
    EXPECT_FALSE(core.appendTrace(10));
    EXPECT_TRUE(core.traces().empty());
    EXPECT_TRUE(core.traceLabels().empty());
}

// A 300 x 200 control showing trace labels, with one trace per text, spread from the top
// down, each labelled with its text.
class TraceLabelLayout : public ::testing::Test {
protected:
    // Sets up the control in the order that matters: options, traces, texts, then the drawing. The
    // gain time comes before the traces because each label takes its fade times from it on being
    // made.
    void build(const QStringList& texts, bool vertical, int16_t position, bool over = false,
               int32_t timeGainChange = 500) {
        core = std::make_unique<PlotterCore>();
        core->setTimeGainChange(timeGainChange);
        core->setShowTraceLabels(true);
        core->setTraceOverLabel(over);
        core->setVertical(vertical);
        core->setTraceLabelPosition(position);
        const auto count = static_cast<size_t>(texts.size());
        for (size_t i = 0; i < count; ++i) {
            ASSERT_TRUE(core->appendTrace(10));
            // Spreads the traces evenly with half a share free at both ends: three traces get
            // 0.833, 0.5 and 0.167, the first being the topmost.
            core->traces()[i]->setBaselinePosition(1.0 - (static_cast<double>(i) + 0.5) / count);
            core->traceLabels()[i]->setText(texts[static_cast<qsizetype>(i)]);
        }
        core->onDraw(QRect(0, 0, 300, 200));
    }

    const Label& label(size_t i) const { return *core->traceLabels()[i]; }
    // A row on a horizontal control, a column on a vertical one.
    int32_t baseline(size_t i) const { return raster::toPixel(core->traces()[i]->baselinePixel()); }

    std::unique_ptr<PlotterCore> core;
};

TEST_F(TraceLabelLayout, TheBandHoldsTheWidestLabel) {
    const struct {
        bool vertical;
        int16_t position;
        bool over;
        // Builds the expected rectangle from the extent of the widest label. Both corners belong
        // to a QRect made from two points: a label 60 wide at the beginning leaves columns 70 to
        // 299, and at the end 0 to 229. The 10 is the label's inset of 5 and another 5 between it
        // and the traces.
        QRect (*expected)(int extent);
    } cases[] = {
        {false, E::PAGE_BEGIN, false, [](int w) { return QRect(QPoint(10 + w, 0), QPoint(299, 199)); }},
        {false, E::PAGE_END, false, [](int w) { return QRect(QPoint(0, 0), QPoint(299 - 10 - w, 199)); }},
        {true, E::PAGE_BEGIN, false, [](int h) { return QRect(QPoint(0, 0), QPoint(299, 199 - 10 - h)); }},
        {true, E::PAGE_END, false, [](int h) { return QRect(QPoint(0, 10 + h), QPoint(299, 199)); }},
        {false, E::PAGE_BEGIN, true, [](int) { return QRect(0, 0, 300, 200); }},
    };
    for (const auto& c : cases) {
        build({QStringLiteral("W"), QStringLiteral("Wider label")}, c.vertical, c.position, c.over);
        const auto extent = [&](size_t i) {
            // Rotated text takes up room along the vertical axis, so its height is what narrows
            // the rectangle there.
            return c.vertical ? label(i).textHeight() : label(i).textWidth();
        };
        // Makes sure that the second label really is the wider one; otherwise the test could not
        // tell it from the first.
        ASSERT_GT(extent(1), extent(0));
        EXPECT_EQ(core->traceRect(), c.expected(extent(1))) << c.vertical << c.position << c.over;
    }
}

TEST_F(TraceLabelLayout, ALabelWiderThanTheControlLeavesOnlyTheBackColour) {
    build({QStringLiteral("A label far wider than the whole control, by a long way indeed")}, false,
          E::PAGE_BEGIN);
    ASSERT_GT(label(0).textWidth(), 300);
    // With a width w above 300 the left edge, 10 + w, lies beyond the right edge at 299, which
    // makes the rectangle empty. No trace or page background may then be painted.
    EXPECT_TRUE(core->traceRect().isEmpty());
    const QRect text = label(0).rects()[0];
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            if (!text.contains(x, y)) {
                ASSERT_EQ(core->frontBuffer().pixel(x, y), test::kBack) << x << "," << y;
            }
        }
    }
}

TEST_F(TraceLabelLayout, LabelsSitOnTheirBaselinesFiveInsideTheControl) {
    const struct {
        bool vertical;
        int16_t position;
        int orientation;
        int alignHor;
    } cases[] = {
        {false, E::PAGE_BEGIN, E::TEXT_ROTATE_0, E::TEXT_ALIGN_LEFT},
        {false, E::PAGE_END, E::TEXT_ROTATE_0, E::TEXT_ALIGN_RIGHT},
        {true, E::PAGE_BEGIN, E::TEXT_ROTATE_90CCW, E::TEXT_ALIGN_LEFT},
        {true, E::PAGE_END, E::TEXT_ROTATE_90CCW, E::TEXT_ALIGN_RIGHT},
    };
    for (const auto& c : cases) {
        build({QStringLiteral("Ch0"), QStringLiteral("Ch1"), QStringLiteral("Ch2")}, c.vertical,
              c.position);
        for (size_t i = 0; i < 3; ++i) {
            const Label& l = label(i);
            const QRect r = l.rects()[0];
            const std::string what = std::to_string(c.vertical) + std::to_string(c.position) +
                                     " label " + std::to_string(i);
            EXPECT_EQ(l.getTextOrientation(), c.orientation) << what;
            EXPECT_EQ(l.getAlignHor(), c.alignHor) << what;
            EXPECT_EQ(l.getAlignVer(), E::TEXT_ALIGN_CENTER_VER) << what;
            ASSERT_FALSE(r.isEmpty()) << what;
            if (!c.vertical) {
                // The label is centred on the baseline with whole-number halving: a height of 15
                // puts its top 7 rows above.
                EXPECT_EQ(r.top(), baseline(i) - r.height() / 2) << what;
                if (c.position == E::PAGE_BEGIN) {
                    EXPECT_EQ(r.left(), 5) << what;
                } else {
                    // right() is the last column inside, so one is added to get the edge: 300 - 5
                    // = 295. The same goes for bottom() and 195 below.
                    EXPECT_EQ(r.right() + 1, 295) << what;
                }
            } else {
                EXPECT_EQ(r.left(), baseline(i) - r.width() / 2) << what;
                if (c.position == E::PAGE_BEGIN) {
                    EXPECT_EQ(r.bottom() + 1, 195) << what << ": reads upwards from the bottom";
                } else {
                    EXPECT_EQ(r.top(), 5) << what;
                }
            }
        }
    }
}

TEST_F(TraceLabelLayout, PositionChangePlacesRedrawsAndMarksModified) {
    build({QStringLiteral("Short"), QStringLiteral("Longer")}, false, E::PAGE_BEGIN);
    // Cleared after the build, whose own calls must not count as the change under test.
    core->setModifiedFlag(false);
    const auto invalidated = test::recordInvalidations(*core);
    core->setTraceLabelPosition(E::PAGE_END);
    EXPECT_TRUE(core->isModified());
    EXPECT_FALSE(invalidated->empty());
    EXPECT_EQ(label(0).getAlignHor(), E::TEXT_ALIGN_RIGHT);
    EXPECT_EQ(label(1).rects()[0].right() + 1, 295);
    // Label and trace rectangle must move together; the band now lies on the right and still
    // follows the wider of the two texts.
    EXPECT_EQ(core->traceRect().right() + 1, 300 - 10 - std::max(label(0).textWidth(), label(1).textWidth()));
}

TEST_F(TraceLabelLayout, ShownLabelsAreDrawnInRedOverTheBand) {
    build({QStringLiteral("Red")}, false, E::PAGE_BEGIN);
    const QRect r = label(0).rects()[0];
    int reddish = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = core->frontBuffer().pixel(x, y);
            // The label is blended at half strength over what lies beneath, so pure red cannot be
            // expected. A pixel counts when its red exceeds its green by more than 60.
            reddish += p != test::kBack && qRed(p) > qGreen(p) + 60 ? 1 : 0;
        }
    }
    EXPECT_GT(reddish, 5);
    core->setShowTraceLabels(false);
    EXPECT_EQ(core->frontBuffer().copy(r), core->traceBuffer().copy(r)) << "hidden with the option";
}

TEST_F(TraceLabelLayout, HitTestFindsTheTraceLabelBeforeAnyOverlay) {
    build({QStringLiteral("Hit")}, false, E::PAGE_BEGIN);
    const QRect r = label(0).rects()[0];
    // Covers exactly the label's rectangle, so the order of the search alone decides which of the
    // two is found.
    const auto overlay = std::make_shared<test::FilledRect>(*core, r);
    core->appendObject(overlay);
    core->recompose(false);
    // The top row lies clear of the trace's baseline band.
    const QPoint p(r.center().x(), r.top());
    EXPECT_EQ(core->hitTestAll(p.x(), p.y()), core->traceLabels()[0]);
    core->setShowTraceLabels(false);
    EXPECT_EQ(core->hitTestAll(p.x(), p.y()), core->traceLabels()[0]) << "whatever the option says";
}

TEST_F(TraceLabelLayout, PressOnATraceLabelReportsItsTrace) {
    build({QStringLiteral("A"), QStringLiteral("B")}, false, E::PAGE_BEGIN);
    std::vector<std::vector<int>> pressed;
    QObject::connect(core.get(), &PlotterCore::MouseDownOnTraceLabel,
                     [&pressed](int16_t index, int16_t shift, int32_t x, int32_t y) {
                         pressed.push_back({index, shift, x, y});
                     });
    const QPoint p = label(1).rects()[0].center();
    // The press goes to whatever the hit test returns, as one object; the label then reports its
    // own index, 1, with the shift state and position unchanged.
    core->hitTestAll(p.x(), p.y())->mouseDown(3, p.x(), p.y());
    EXPECT_EQ(pressed, std::vector<std::vector<int>>({{1, 3, p.x(), p.y()}}));
}

TEST_F(TraceLabelLayout, TickFadesTraceLabelsOnlyWhileTheyAreShown) {
    build({QStringLiteral("Fading")}, false, E::PAGE_BEGIN, false, 200);
    Label& fading = *core->traceLabels()[0];
    const QRect r = fading.rects()[0];
    const QImage before = core->frontBuffer().copy(r);
    // The fade starts here but moves on only in tick(), and the first tick falls while the labels
    // are switched off.
    fading.hide();
    core->setShowTraceLabels(false);
    core->tick();
    EXPECT_EQ(fading.fadeStep(), 0) << "no fade while the labels are not shown";
    core->setShowTraceLabels(true);
    const auto invalidated = test::recordInvalidations(*core);
    core->tick();
    // 200 x 0.6 = 120 ms gives two whole steps of 50 ms, so the alpha goes from 128 to 64, and the
    // second step hides the label.
    EXPECT_EQ(fading.blendAlpha(), 64) << "the first of two steps of its 120 ms fade-out";
    EXPECT_NE(core->frontBuffer().copy(r), before) << "recomposed at once";
    EXPECT_NE(std::find(invalidated->begin(), invalidated->end(), r), invalidated->end());
    core->tick();
    EXPECT_EQ(fading.visibility(), GraphicObject::Hidden);
    EXPECT_EQ(core->frontBuffer().copy(r), core->traceBuffer().copy(r));
}

TEST_F(TraceLabelLayout, UserLabelsWaitWhileATraceAnimates) {
    build({QStringLiteral("Busy")}, false, E::PAGE_BEGIN, false, 100);
    Trace& trace = *core->traces()[0];
    trace.setGain(1.0f);
    // The first gain is taken at once; only this second one starts an animation, from 1 to 2.
    trace.setGain(2.0f);
    const int16_t n = core->AddLabel(QStringLiteral("waiting"));
    core->setLabelVisible(n, true);
    // A reference to the live label, so the ticks below show in its visibility.
    const auto& user = dynamic_cast<const Label&>(*core->findLabel(n));
    core->tick();
    EXPECT_EQ(user.visibility(), GraphicObject::Showing) << "the trace changed in this tick";
    core->tick();
    core->tick();
    EXPECT_EQ(user.visibility(), GraphicObject::Shown);
}

}  // namespace
}  // namespace plotter
