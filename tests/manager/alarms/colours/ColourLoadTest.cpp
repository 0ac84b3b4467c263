// The tab as load and restore leave it: the items, the preview's traces and grid, and where the
// labels and their shadows stand.
#include "manager/alarms/colours/ColourPreview.h"
#include "manager/shell/settings/DisplaySettings.h"
#include "plotter/objects/traces/Trace.h"
#include "tests/manager/alarms/colours/ColoursHarness.h"

#include <cmath>

namespace colourstest {
namespace {

using alarms::ColourItems;
using alarms::ColourPreview;

// The index of a text is the item's number in all these tests: 0 is the placeholder, 1 to 13 the
// traces, 14 to 18 the five single items, 19 to 31 the scale labels. A text added or moved shifts
// the numbers of those after it.
TEST_F(ColoursTest, ItemTextsAreExactAndNothingIsChosen)
{
    const QStringList kinds{QStringLiteral("NORTH"), QStringLiteral("EAST"), QStringLiteral("UP"),
        QStringLiteral("north"), QStringLiteral("east"), QStringLiteral("up"), QStringLiteral("X"),
        QStringLiteral("Y"), QStringLiteral("Z"), QStringLiteral("TRG"), QStringLiteral("GPS"),
        QStringLiteral("SYNC"), QStringLiteral("MRK")};
    QStringList expected{QStringLiteral("Choose an item")};
    for (const QString& kind : kinds)
        expected.append(QStringLiteral("Trace and label \"%1\"").arg(kind));
    expected += {QStringLiteral("Plotter (back color)"), QStringLiteral("Info messagge"),
        QStringLiteral("Error messagge"), QStringLiteral("ALERT messagge"), QStringLiteral("Time marker")};
    for (const QString& kind : kinds)
        expected.append(QStringLiteral("Measurement scale label \"%1\"").arg(kind));

    QStringList shown;
    for (int i = 0; i < tab().ComboItemColor.count(); ++i)
        shown.append(tab().ComboItemColor.itemText(i));

    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(tab().ComboItemColor.isEditable());
    EXPECT_EQ(tab().ComboItemColor.currentIndex(), 0);
    EXPECT_TRUE(tab().FrameColorSelector.isHidden());
}

TEST_F(ColoursTest, PreviewHoldsThirteenSineTracesOnTheGrid)
{
    ASSERT_EQ(plotter().NumTraces(), ColourPreview::kTraces);
    for (std::int16_t k = 0; k < ColourPreview::kTraces; ++k) {
        const plotter::TraceQueue& queue = plotter().traces()[static_cast<std::size_t>(k)]->queue();
        // The ring keeps one page and one sample.
        EXPECT_EQ(queue.capacity(), ColourPreview::kSamplesForPage + 1) << k;
        // ASSERT, because the loop below reads kSamples values from the buffer, and a shorter fill
        // would leave some of them unwritten.
        ASSERT_EQ(queue.fill(), ColourPreview::kSamples) << k;
        // The wave has amplitude 4 and takes about eight samples for half a period: sample 4 is
        // sin(1.57125) * 4, nearly 4, and sample 8 is about -0.0036, not 0, because the factor is
        // 3.1425 and not pi. ASSERT_FLOAT_EQ is tight enough to notice another factor.
        for (int i = 0; i < ColourPreview::kSamples; ++i)
            ASSERT_FLOAT_EQ(queue.buffer()[static_cast<std::size_t>(i)], 4.0F * static_cast<float>(std::sin(i * 3.1425 / 8))) << k << ' ' << i;
        EXPECT_TRUE(plotter().TraceVisible(k)) << k;
        EXPECT_EQ(plotter().TraceLabelOpacity(k), 0.0F) << k;
        // Only every second channel name is used: trace 1 takes name 2, trace 12 takes name 24.
        EXPECT_EQ(plotter().TraceLabelText(k), settings().display.channelNames[static_cast<std::size_t>(2 * k)]) << k;
    }
    EXPECT_EQ(plotter().GridDivisionX(), 6);
    EXPECT_EQ(plotter().GridDivisionY(), 20);
    EXPECT_EQ(plotter().GridStyle(), 2);
    EXPECT_EQ(plotter().SubGridStyle(), 0);
    EXPECT_EQ(plotter().SubGridDivisionX(), 5);
    EXPECT_EQ(plotter().GridColor(), colorRef(settings().display.part2.colour4186));
    EXPECT_EQ(plotter().SubGridColor(), colorRef(settings().display.part2.colour4186));
    EXPECT_EQ(plotter().BorderStyle(), 0);
    EXPECT_TRUE(plotter().TraceAutoPosition());
    // The plotter's own labels stay off; the names beside the traces are the PreviewLabels checked
    // further down.
    EXPECT_FALSE(plotter().ShowTraceLabels());
}

// The dialog is loaded hidden; its first show must not reset the bar set up at load.
TEST_F(ColoursTest, EmptyBarOutlivesTheFirstShow)
{
    // isVisible() is true only once the window has been shown, so this proves that the first show
    // lies behind us.
    ASSERT_TRUE(tab().PlotterOptions.isVisible());

    EXPECT_FALSE(plotter().EmptyBarTransparent());
    EXPECT_EQ(plotter().EmptyBarColor(), colorRef(shell::rgb(192, 255, 192)));
}

TEST_F(ColoursTest, NameLabelsStandOnTheirTracesBaselines)
{
    // The baseline is counted from the plotter's top, the names' places from the picture's, so the
    // plotter's y is added.
    const int plotterTop = tab().PlotterOptions.y();
    for (int k = 0; k < ColourPreview::kTraces; ++k) {
        const alarms::PreviewLabel& name = tab().LabelInfoMessage(ColourItems::kFirstTrace + k);
        const double baseline = plotterTop + plotter().traces()[static_cast<std::size_t>(k)]->baselinePixel();
        // QRect::center() rounds down between the first and last pixel row, so half a pixel is
        // added: y 10 and height 13 give rows 10 to 22, centre 16, and 16.5 is the true middle.
        EXPECT_NEAR(name.geometry().center().y() + 0.5, baseline, 1.0) << k;
        EXPECT_EQ(name.x(), 8) << k;
        EXPECT_EQ(name.parentWidget(), &tab().PicturePlotter) << k;
        EXPECT_EQ(name.text(), settings().display.channelNames[static_cast<std::size_t>(2 * k)]) << k;
        EXPECT_TRUE(name.font().bold()) << k;
    }
}

TEST_F(ColoursTest, BannersStandAtQuartersCentredOnThePlotter)
{
    const int height = tab().PicturePlotter.height();
    const int width = tab().PlotterOptions.width();
    for (int m = 0; m < 3; ++m) {
        const alarms::PreviewLabel& banner = tab().LabelInfoMessage(ColourItems::kInfo + m);
        EXPECT_EQ(banner.parentWidget(), &tab().PlotterOptions) << m;
        // The centres lie at one, two and three quarters of the picture's height: with 400 they
        // would be 100, 200 and 300. The tolerance of one pixel takes up the rounding to whole
        // pixels.
        EXPECT_NEAR(banner.y() + banner.height() / 2.0, (m + 1) * height / 4.0, 1.0) << m;
        EXPECT_NEAR(banner.x() + banner.width() / 2.0, width / 2.0, 1.0) << m;
    }
}

struct ShadowCase {
    int index;
    bool black;
    int offset;
};

TEST_F(ColoursTest, ShadowsLieRightOfAndBelowTheirLabelsAndUnderThem)
{
    std::vector<ShadowCase> cases;
    for (int index = ColourItems::kInfo; index < ColourItems::kCount; ++index)
        cases.push_back({index, false, 1});
    for (int index = ColourItems::kInfo; index <= ColourItems::kAlert; ++index)
        cases.push_back({index, true, 2});

    for (const ShadowCase& c : cases) {
        const alarms::PreviewLabel& label = tab().LabelInfoMessage(c.index);
        const alarms::PreviewLabel& shadow = c.black ? tab().Labelback2Message(c.index) : tab().LabelbackMessage(c.index);
        EXPECT_EQ(shadow.pos(), label.pos() + QPoint(c.offset, c.offset)) << c.index << c.black;
        EXPECT_EQ(shadow.text(), label.text()) << c.index;
        EXPECT_EQ(shadow.foreColor(), c.black ? 0 : shell::rgb(255, 255, 255)) << c.index;
        // Qt paints child widgets in the order of children(), so the earlier sibling lies
        // underneath.
        const QObjectList& siblings = label.parentWidget()->children();
        EXPECT_LT(siblings.indexOf(&shadow), siblings.indexOf(&label)) << c.index << c.black;
    }
}

TEST_F(ColoursTest, RestoreFillsEveryLabelFromTheSettings)
{
    shell::DisplaySettings& display = settings().display;
    // Each colour carries its kind in red and its setting in green and blue, so a value read from
    // the wrong array or place cannot match.
    for (int k = 0; k < ColourItems::kKinds; ++k) {
        display.part1.traceColours[k] = shell::rgb(k, 1, 2);
        display.part2.traceLabelColours[k] = shell::rgb(k, 3, 4);
        display.part2.amplitudeLabelColours[k] = shell::rgb(k, 5, 6);
    }
    display.part1.backgroundColour = shell::rgb(7, 7, 7);
    display.part1.infoColour = shell::rgb(8, 8, 8);
    display.part2.errorColour = shell::rgb(9, 9, 9);
    display.part2.alertColour = shell::rgb(10, 10, 10);
    display.part2.readoutLabelColour = shell::rgb(11, 11, 11);
    // Chosen first, so that the cleared choice and the hidden selector at the end are the work of
    // restore().
    choose(ColourItems::kError);

    options_.restore();

    // The ends of both runs and everything from 14 to 18: item 13 is kind 12, hence rgb(12, 1, 2),
    // and item 31 is kind 12 again, hence rgb(12, 5, 6).
    const std::vector<std::pair<int, std::int32_t>> expected{{1, shell::rgb(0, 1, 2)}, {13, shell::rgb(12, 1, 2)},
        {14, shell::rgb(7, 7, 7)}, {15, shell::rgb(8, 8, 8)}, {16, shell::rgb(9, 9, 9)}, {17, shell::rgb(10, 10, 10)},
        {18, shell::rgb(11, 11, 11)}, {19, shell::rgb(0, 5, 6)}, {31, shell::rgb(12, 5, 6)}};
    for (const auto& [item, colour] : expected)
        EXPECT_EQ(tab().LabelInfoMessage(item).foreColor(), colour) << item;
    for (std::int16_t k = 0; k < ColourItems::kKinds; ++k) {
        EXPECT_EQ(plotter().TraceColor(k), colorRef(shell::rgb(k, 1, 2))) << k;
        // The plotter's label colour follows traceColours, not traceLabelColours, which holds (k,
        // 3, 4) here.
        EXPECT_EQ(plotter().TraceLabelColor(k), colorRef(shell::rgb(k, 1, 2))) << k;
    }
    EXPECT_EQ(plotter().BackColor(), colorRef(shell::rgb(7, 7, 7)));
    EXPECT_EQ(tab().PicturePlotter.backColor(), shell::rgb(7, 7, 7));
    EXPECT_EQ(tab().ComboItemColor.currentIndex(), 0);
    EXPECT_TRUE(tab().FrameColorSelector.isHidden());
}

}  // namespace
}  // namespace colourstest
