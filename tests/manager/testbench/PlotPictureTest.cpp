// The result plot's pixels, offscreen at a fixed size.
#include "tests/manager/testbench/BenchFixture.h"

#include "manager/shell/settings/DisplaySettings.h"
#include "manager/shell/windows/Twips.h"
#include "manager/testbench/FormTest.h"
#include "manager/testbench/TestPointTable.h"
#include "manager/testbench/TestStepFrame.h"
#include "manager/testbench/plot/PictureTest.h"
#include "manager/testbench/plot/PlotOptionsFrame.h"
#include "manager/testbench/plot/TestPlot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QPushButton>

#include <array>
#include <limits>

namespace benchtest {
namespace {

const QRgb kGrid = qRgb(2, 0, 0);
const QRgb kMarker = qRgb(0, 255, 0);
// The marker combines with the picture per channel as 255 - (picture xor marker). Over the grid's
// (2, 0, 0) the green (0, 255, 0) gives 255 - 2 = 253, 255 - 255 = 0 and 255 - 0 = 255; over white
// it gives pure green.
const QRgb kMarkerOverGrid = qRgb(253, 0, 255);
const QRgb kNorthTrace = qRgb(0, 64, 0);

int px(int twips)
{
    return shell::twipsToPixels(twips);
}

// Shows the form at a fixed size and reads the composed picture. Positions come from the plot's
// geometry in twips and go through px() before they are used as pixel coordinates. After changing
// results a test must call drawTestCurves(), as fillVpp() does, before it takes an image.
class PlotPictureTest : public BenchFixture {
protected:
    static constexpr int kWidth = 960;
    static constexpr int kHeight = 400;

    void SetUp() override
    {
        shell::setDisplayDefaults(context().settings().display, context().messages());
        // Puts the marker on point 4, where the marker tests look for it. Curve tests have to
        // sample away from that column.
        form().step().comboFreq().setCurrentIndex(4);
        harness_.main().resize(1000, 700);
        harness_.main().show();
        form().showAndFocus();
        form().subWindow().resize(kWidth, kHeight);
        // The layout settles over several passes of the event loop, so the size is awaited and not
        // read at once.
        ASSERT_TRUE(eventually([&] { return form().picture().width() > 300 && geometry().width() > 0; }));
        // One pixel more makes this a real change of size; asking for the size the window already
        // has would bring no new resize event.
        form().subWindow().resize(kWidth, kHeight + 1);
        // The plot keeps 400 twips free on either side of the picture, 800 together. Once this
        // equation holds, the geometry belongs to the final size and not to an earlier pass.
        ASSERT_TRUE(eventually([&] { return geometry().width() == shell::pixelsToTwips(form().picture().width()) - 800; }));
    }

    const testbench::PlotGeometry& geometry() { return form().plot().geometry(); }
    QImage image() { return form().picture().composed(); }
    int bottomPx() { return px(geometry().bottom()); }
    // Only exact matches count, so a pixel blended from two colours is not found.
    int count(const QImage& picture, QRgb colour)
    {
        int found = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                found += picture.pixel(x, y) == colour ? 1 : 0;
        }
        return found;
    }
    // The column must lie inside the picture, since QImage::pixel() has no valid answer outside
    // it.
    int countInColumn(const QImage& picture, int x, QRgb colour)
    {
        int found = 0;
        for (int y = 0; y < picture.height(); ++y)
            found += picture.pixel(x, y) == colour ? 1 : 0;
        return found;
    }
    // Gives every point of the slot the same value, which makes the curve a level line, and
    // redraws.
    void fillVpp(int slot, float value)
    {
        bench_.results().slot(slot).vpp.fill(value);
        form().plot().drawTestCurves();
    }
    testbench::PlotOptionsFrame& options() { return form().plotOptions(); }
};

TEST_F(PlotPictureTest, PointsSpanTwoDecadesWithMajorGridOnTheirColumns)
{
    const int left = geometry().left();
    const int width = geometry().width();
    EXPECT_EQ(left, 400);
    EXPECT_NEAR(geometry().pointX(0), left, shell::kTwipsPerPixel);
    // The points are spaced by the logarithm of the frequency: point 9 is 1 Hz, one of the two
    // decades above 0.1 Hz, and so lies at half the width. One pixel of tolerance covers the
    // rounding to whole twips.
    EXPECT_NEAR(geometry().pointX(9), left + width / 2, shell::kTwipsPerPixel);
    EXPECT_NEAR(geometry().pointX(18), left + width, shell::kTwipsPerPixel);
    const QImage picture = image();
    // More than 20 grid pixels in one column call for a vertical line there; the few horizontal
    // lines crossing it would not add up to that.
    for (int k : {0, 9, 18})
        EXPECT_GT(countInColumn(picture, px(geometry().pointX(k)), kGrid), 20) << "point " << k;
}

struct HeightCase {
    float value;
    double share;
};

class ValueToYTest : public PlotPictureTest, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(ValueToYTest, ThreeDecadesFillThePlotHeight)
{
    // The result is a height above the plot's bottom in twips, not a coordinate in the picture,
    // and may differ by one twip from the exact share.
    EXPECT_NEAR(form().plot().valueToY(GetParam().value), geometry().height() * GetParam().share, 1.0);
}

// The plot spans 0.0001 to 0.1, three decades. 0.01 is two decades above the lower end and gives
// 2/3, 0.1 gives 1 and 0.0001 gives 0. Zero, negative values and NaN have no usable logarithm and
// go to two plot heights below the bottom.
INSTANTIATE_TEST_SUITE_P(Decades, ValueToYTest,
    ::testing::Values(HeightCase{0.01f, 2.0 / 3}, HeightCase{0.1f, 1.0}, HeightCase{0.0001f, 0.0},
        HeightCase{0.0f, -2.0}, HeightCase{-1.0f, -2.0}, HeightCase{std::numeric_limits<float>::quiet_NaN(), -2.0}));

TEST_F(PlotPictureTest, AnEndlessValueLiesFarAboveThePlot)
{
    EXPECT_GT(form().plot().valueToY(std::numeric_limits<float>::infinity()), 2 * geometry().height());
}

TEST_F(PlotPictureTest, VppOfAHundredthDrawsTheKindsColourTwoThirdsUp)
{
    fillVpp(0, 0.01f);
    const QImage picture = image();
    const int y = px(geometry().bottom() - geometry().height() * 2 / 3);
    // Halfway between points 1 and 2 the line joining them is sampled, not a mark on a point, and
    // the marker at point 4 is well clear.
    const int x = (px(geometry().pointX(1)) + px(geometry().pointX(2))) / 2;
    bool found = false;
    // Twips and pixels round separately, so the line may sit one row higher or lower.
    for (int dy = -1; dy <= 1; ++dy)
        found = found || picture.pixel(x, y + dy) == kNorthTrace;
    EXPECT_TRUE(found);
}

TEST_F(PlotPictureTest, AllVppZeroLeavesGridReferenceAndMarkerOnly)
{
    // Zero lies two plot heights below the bottom, so no pixel of the curve may reach the picture.
    fillVpp(0, 0.0f);
    const QImage picture = image();
    EXPECT_EQ(count(picture, kNorthTrace), 0);
    EXPECT_GT(count(picture, qRgb(0, 0, 0)), 0);
    EXPECT_GT(count(picture, kMarker), 0);
}

TEST_F(PlotPictureTest, MarkerInvertsThePictureUnderItsGreen)
{
    const QImage picture = image();
    const int x = px(geometry().pointX(4));
    int overGrid = 0;
    // The marker is nine pixels wide, four on either side of the point's column, and each of these
    // columns must show its green.
    for (int column = x - 4; column <= x + 4; ++column) {
        EXPECT_GT(countInColumn(picture, column, kMarker), 50) << "column " << column;
        overGrid += countInColumn(picture, column, kMarkerOverGrid);
    }
    // The grid pixels are added up over all nine columns, as no single one of them has to cross a
    // grid line at a pixel of its own.
    EXPECT_GT(overGrid, 0);
    EXPECT_EQ(countInColumn(picture, px(geometry().pointX(4)) + 20, kMarker), 0);
}

TEST_F(PlotPictureTest, DeviationWithoutTheChannelsBoxShowsNothingOfIt)
{
    // Set before fillVpp(), whose redraw then takes up the deviation together with the values.
    bench_.results().slot(0).deviation.fill(0.001f);
    fillVpp(0, 0.01f);
    options().devStd().setChecked(true);
    // Without this the later checks would pass even if the deviation curves had never been shown.
    ASSERT_TRUE(form().picture().devUp(0).visible);
    options().kindBox(0).setChecked(false);
    EXPECT_FALSE(form().picture().vpp(0).visible);
    EXPECT_FALSE(form().picture().devUp(0).visible);
    EXPECT_FALSE(form().picture().devDown(0).visible);
    EXPECT_EQ(count(image(), kNorthTrace), 0);
}

TEST_F(PlotPictureTest, RetainedTracesStayUntilTheNextFrame)
{
    fillVpp(0, 0.01f);
    options().retainTraces().click();
    // Hiding the channel stops it from being drawn anew, but what earlier frames left in the
    // picture remains until a refresh begins a clean one.
    options().kindBox(0).setChecked(false);
    EXPECT_GT(count(image(), kNorthTrace), 0);
    options().refresh().click();
    EXPECT_EQ(count(image(), kNorthTrace), 0);
}

// Outside the frame, away from the marks on its edges: where the axes' numbers stand.
int countBeyondTheFrame(const QImage& picture, const QRect& frame, QRgb colour)
{
    // The marks on the edges stick out of the frame, so a band of ten pixels around it is left out
    // of the count.
    constexpr int kBesideMarks = 10;
    int found = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Being beyond one side is enough, so the corners count as outside too.
            const bool beyond = y > frame.bottom() + kBesideMarks || y < frame.top() - kBesideMarks
                || x < frame.left() - kBesideMarks || x > frame.right() + kBesideMarks;
            found += beyond && picture.pixel(x, y) == colour ? 1 : 0;
        }
    }
    return found;
}

// A missing result lies two plot heights below the frame, a huge one far above it: the segments
// to them end at the frame, retained or not, and never cross the axes' numbers.
TEST_F(PlotPictureTest, CurvesToResultsBeyondThePlotEndAtItsFrame)
{
    auto& vpp = bench_.results().slot(0).vpp;
    vpp.fill(0.01f);
    // The neighbours stay at 0.01 inside the plot, so the segments on both sides of point 3 leave
    // through the bottom edge. Those around point 11 leave through the top: from 0.0001 to 1e9 are
    // 13 decades, over four heights of a three-decade plot.
    vpp[3] = 0.0f;
    vpp[11] = 1e9f;
    for (const bool retained : {false, true}) {
        SCOPED_TRACE(retained);
        options().retainTraces().setChecked(retained);
        form().plot().drawTestCurves();
        const QImage picture = image();
        // A QRect made from two corner points includes both, so right() and bottom() are the
        // frame's own last pixels.
        const QRect frame(QPoint(px(geometry().left()), px(geometry().top())),
            QPoint(px(geometry().left() + geometry().width()), bottomPx()));
        EXPECT_GT(count(picture, kNorthTrace), 0);
        EXPECT_EQ(countBeyondTheFrame(picture, frame, kNorthTrace), 0);
    }
}

TEST_F(PlotPictureTest, PhaseErrorBannerIsRedWithABlackShadowAndOverprints)
{
    const QRgb red = qRgb(255, 0, 0);
    form().printError(0);
    const QImage first = image();
    int shadowed = 0;
    int reds = 0;
    // The loops start at 1 because each red pixel is compared with its neighbour up and to the
    // left.
    for (int y = 1; y < first.height(); ++y) {
        for (int x = 1; x < first.width(); ++x) {
            if (first.pixel(x, y) != red)
                continue;
            ++reds;
            // Inside a stroke that neighbour is red itself, so only some of the red pixels can
            // have the shadow beside them.
            shadowed += first.pixel(x - 1, y - 1) == qRgb(0, 0, 0) ? 1 : 0;
        }
    }
    EXPECT_GT(reds, 100);
    EXPECT_GT(shadowed, 0);
    form().printError(0);
    // A second banner is drawn over the first without clearing it, so the red can only grow or
    // stay.
    EXPECT_GE(count(image(), red), reds);
}

// One step's result alone, at the point chosen for it: its mark shows over the marker, on the
// edge it passed when it lies outside the range.
struct SingleResultCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // Serves both as the index in the frequency box and as the index into the slot's results.
    int point;
    float vpp;
    // Where the mark lies, as a share of the plot height from its bottom.
    double share;
};

class SingleResultTest : public PlotPictureTest, public ::testing::WithParamInterface<SingleResultCase> {
protected:
    // The kind's pixels in the box of half size around a point of the picture, in pixels.
    int markPixels(QPoint centre, QSize half)
    {
        const QImage picture = image();
        int found = 0;
        for (int y = centre.y() - half.height(); y <= centre.y() + half.height(); ++y) {
            // A half size of 3 gives a box of 7 by 7, 49 pixels. Near the border the box may reach
            // outside the picture, so each position is checked before it is read.
            for (int x = centre.x() - half.width(); x <= centre.x() + half.width(); ++x)
                found += picture.valid(x, y) && picture.pixel(x, y) == kNorthTrace ? 1 : 0;
        }
        return found;
    }
};

TEST_P(SingleResultTest, ItsMarkShowsOverTheMarker)
{
    const SingleResultCase& c = GetParam();
    // Moves the marker onto the result's own column, so the mark has to be drawn on top of it to
    // be seen.
    form().step().comboFreq().setCurrentIndex(c.point);
    bench_.results().slot(0).vpp[static_cast<std::size_t>(c.point)] = c.vpp;
    form().plot().drawTestCurves();
    const int x = px(geometry().pointX(c.point));
    const int y = px(geometry().bottom() - static_cast<int>(geometry().height() * c.share));
    // Inside the plot: a mark below the top edge or above the bottom one lies wholly within it.
    const int inward = c.share >= 1.0 ? 4 : c.share <= 0.0 ? -4 : 0;
    EXPECT_GT(markPixels(QPoint(x, y + inward), QSize(3, 3)), 10);

    // The same box must be empty once the channel is hidden, which proves that the pixels belonged
    // to its mark.
    options().kindBox(0).setChecked(false);
    EXPECT_EQ(markPixels(QPoint(x, y + inward), QSize(3, 3)), 0);
}

// 0.01 and 0.001 are two and one decades above 0.0001 and give shares of 2/3 and 1/3. 1e-30 and
// 1e30 fit no range, so their marks are held at the bottom and the top edge.
INSTANTIATE_TEST_SUITE_P(Points, SingleResultTest,
    ::testing::Values(SingleResultCase{"BelowEveryDecade", 4, 1e-30f, 0.0},
        SingleResultCase{"InsideAtTenHertz", 18, 0.01f, 2.0 / 3}, SingleResultCase{"InsideAtOneHertz", 9, 0.001f, 1.0 / 3},
        SingleResultCase{"AboveEveryDecade", 12, 1e30f, 1.0}),
    [](const ::testing::TestParamInfo<SingleResultCase>& info) { return std::string(info.param.name); });

// Results of the three shown channels at one point, each its kind's colour.
class ChannelResultsTest : public SingleResultTest {
protected:
    static constexpr int kPoint = 18;
    // Indexed by slot; the first entry is the same colour as kNorthTrace.
    static constexpr std::array<QRgb, 3> kKindColours{qRgb(0, 64, 0), qRgb(0, 0, 64), qRgb(64, 0, 64)};

    // Changes the three slots at kPoint alone and redraws once, after all of them are set.
    void setResults(const std::array<float, 3>& values)
    {
        for (int slot = 0; slot < 3; ++slot)
            bench_.results().slot(slot).vpp[kPoint] = values[static_cast<std::size_t>(slot)];
        form().plot().drawTestCurves();
    }
    // The pixels of a colour in the mark's box at the point, in pixels of the picture.
    int pixelsAround(QPoint centre, QRgb colour)
    {
        const QImage picture = image();
        int found = 0;
        for (int y = centre.y() - 3; y <= centre.y() + 3; ++y) {
            for (int x = centre.x() - 3; x <= centre.x() + 3; ++x)
                found += picture.valid(x, y) && picture.pixel(x, y) == colour ? 1 : 0;
        }
        return found;
    }
};

// Below the plot's first three decades, as the instruments' quiet signals lie: the range reaches
// down to them and every channel's mark stands at its own height.
TEST_F(ChannelResultsTest, ResultsBelowTheFirstDecadesShowEachAtItsHeight)
{
    // With the lower end at 0.0001 these would all fall below the frame: 2.2e-5 is about 0.66
    // decades under it, a height of about -0.22.
    const std::array<float, 3> values{2.2e-5f, 1.1e-5f, 5e-6f};
    // Drawing has to come before the geometry is asked, since the results drawn decide how far
    // down the range goes.
    setResults(values);
    std::array<int, 3> heights{};
    for (std::size_t slot = 0; slot < values.size(); ++slot) {
        SCOPED_TRACE(slot);
        heights[slot] = geometry().valueToY(values[slot]);
        EXPECT_GE(heights[slot], 0);
        EXPECT_LE(heights[slot], geometry().height());
        const QPoint mark(px(geometry().pointX(kPoint)), px(geometry().bottom() - heights[slot]));
        EXPECT_GT(pixelsAround(mark, kKindColours[slot]), 10);
    }
    // A mark's box reaches 3 pixels up and down, so centres at least 7 pixels apart have boxes
    // that share no row.
    EXPECT_GT(px(heights[0] - heights[1]), 6);
    EXPECT_GT(px(heights[1] - heights[2]), 6);
    // The reference curve stays inside as well.
    const float reference = bench_.points().at(kPoint).reference;
    EXPECT_GE(geometry().valueToY(reference), 0);
    EXPECT_LE(geometry().valueToY(reference), geometry().height());
}

// Beyond every decade the plot can show, the marks stand side by side on the edge.
TEST_F(ChannelResultsTest, ResultsBeyondEveryDecadeStandApartOnTheEdge)
{
    // Equal values at one point would put all three marks on the same spot if nothing moved them
    // apart.
    setResults({1e-30f, 1e-30f, 1e-30f});
    const int x = px(geometry().pointX(kPoint));
    const int y = px(geometry().bottom()) - 4;
    for (std::size_t slot = 0; slot < kKindColours.size(); ++slot) {
        int found = 0;
        // Together with the box's own 3 pixels this searches 23 pixels to either side. A colour
        // that is wholly covered by the others leaves its count at zero.
        for (int dx = -20; dx <= 20; ++dx)
            found += pixelsAround(QPoint(x + dx, y), kKindColours[slot]) > 0 ? 1 : 0;
        EXPECT_GT(found, 0) << "slot " << slot;
    }
}

TEST_F(PlotPictureTest, TheMarkerFollowsTheChosenFrequency)
{
    const int before = px(geometry().pointX(4));
    ASSERT_GT(countInColumn(image(), before, kMarker), 50);
    form().step().comboFreq().setCurrentIndex(10);
    // No redraw is asked for: choosing the frequency alone must move the marker, and its old
    // column must be free of green.
    const QImage picture = image();
    EXPECT_GT(countInColumn(picture, px(geometry().pointX(10)), kMarker), 50);
    EXPECT_EQ(countInColumn(picture, before, kMarker), 0);
}

TEST_F(PlotPictureTest, ShortWindowSpringsBackToTheLeastHeight)
{
    form().subWindow().resize(kWidth, 150);
    // The window takes the small size first and is corrected later through the event loop, so the
    // height is awaited.
    EXPECT_TRUE(eventually([&] {
        return form().subWindow().height() == px(testbench::FormTest::kMinimumHeightTwips);
    })) << form().subWindow().height();
}

}  // namespace
}  // namespace benchtest
