/*
 * Checks the window layout arithmetic of PaneGeometry on plain numbers, with no widgets built. The
 * tests that call compute() start from the same base inputs, change the few fields they are about
 * and compare the returned rectangles, split line, tool visibility or font size with figures
 * worked out by hand. Lengths are in twips, so the expected values are exact integers. The banner
 * font size is also called directly, because its limits are easier to reach with free widths and
 * heights.
 */
#include "manager/devicewindow/panes/PaneGeometry.h"

#include <gtest/gtest.h>

namespace devicewindowtest {
namespace {

using devicewindow::PaneGeometry;

// The scale size is kept different from the outer width (12000 against 12300), so a result that
// used the wrong one shows up. Changing a number here shifts the expected values of most tests
// below.
PaneGeometry::Inputs client()
{
    PaneGeometry::Inputs in;
    in.scaleWidth = 12000;
    in.scaleHeight = 6000;
    in.width = 12300;
    in.stripHeight = 300;
    in.kindOfChannels = 1;
    return in;
}

TEST(PaneGeometryTest, TheTracePaneEndsAHundredTwipsAboveTheSplitLine)
{
    PaneGeometry::Inputs in = client();
    in.alarmPaneOn = true;
    in.lineHorizontalValue = 0.7F;
    const PaneGeometry pane = PaneGeometry::compute(in);
    EXPECT_EQ(pane.splitY, 4200);
    EXPECT_EQ(pane.traces.width, 12000);
    EXPECT_EQ(pane.traces.height, 4100);
    EXPECT_EQ(pane.plotter.width, 12000);
    EXPECT_EQ(pane.plotter.height, 4100);
}

TEST(PaneGeometryTest, WithoutTheAlarmPaneTheSplitLineIsAtTheBottom)
{
    PaneGeometry::Inputs in = client();
    // With the pane off this value must not count: 0.3 would put the line at 1800.
    in.lineHorizontalValue = 0.3F;
    const PaneGeometry pane = PaneGeometry::compute(in);
    EXPECT_EQ(pane.splitY, 6000);
    EXPECT_EQ(pane.plotter.height, 5900);
}

TEST(PaneGeometryTest, TheSplitLeavesTheAlarmPaneItsLeastHeight)
{
    struct Case {
        bool paneOn;
        float value;
        int least;
        int splitY;
    };
    // The line may go no lower than the scale height less the least height, and never above 0.
    // With 1500 that limit is 4500: 0.7 gives 4200 and stands, 0.9 gives 5400 and is cut to 4500.
    // A least height of 7000 would give -1000, hence 0.
    const Case cases[] = {{true, 0.7F, 0, 4200}, {true, 0.7F, 1500, 4200}, {true, 0.9F, 1500, 4500},
        {true, 1.0F, 1500, 4500}, {true, 0.5F, 7000, 0}, {false, 0.7F, 1500, 6000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paneOn << " " << c.value << " " << c.least);
        PaneGeometry::Inputs in = client();
        in.alarmPaneOn = c.paneOn;
        in.lineHorizontalValue = c.value;
        in.alarmPaneLeast = c.least;
        EXPECT_EQ(PaneGeometry::compute(in).splitY, c.splitY);
    }
}

TEST(PaneGeometryTest, AFileWindowsPlotterEndsAboveItsPagingStrip)
{
    PaneGeometry::Inputs in = client();
    in.isFile = true;
    const PaneGeometry pane = PaneGeometry::compute(in);
    EXPECT_EQ(pane.plotter.height, 5570);
    // The strip starts 10 twips below the plotter's height: 6000 - 300 - 120 = 5580 against 5570.
    EXPECT_EQ(pane.strip.top, 5580);
    EXPECT_EQ(pane.strip.width, 12000);
    EXPECT_EQ(pane.scrollWidth, 11940);
}

// The button stands in the top right corner, away from the channel names along the left; the
// progress bar keeps its width and gives way to the button at its right end.
TEST(PaneGeometryTest, TheProgressBarStandsBesideTheNormalSizeButtonWhenItIsShown)
{
    PaneGeometry::Inputs in = client();
    in.normalSizeShown = true;
    in.normalSizeWidth = 335;
    const PaneGeometry shown = PaneGeometry::compute(in);
    EXPECT_EQ(shown.normalSizeLeft, 12000 - 335);
    EXPECT_EQ(shown.progress.left, 5);
    EXPECT_EQ(shown.progress.width, 11610);
    EXPECT_LT(shown.progress.left + shown.progress.width, shown.normalSizeLeft);
    // The button's width stays at 335 here, so the wider bar shows that a hidden button takes no
    // room.
    in.normalSizeShown = false;
    const PaneGeometry hidden = PaneGeometry::compute(in);
    EXPECT_EQ(hidden.progress.left, 5);
    EXPECT_EQ(hidden.progress.width, 11955);
}

TEST(PaneGeometryTest, TheStepToolsFollowTheWidthAndTheChannelGroups)
{
    // Kept stands for an empty optional: the geometry makes no decision and the tool stays as it
    // was.
    enum : int { Hidden, Shown, Kept };
    struct Case {
        int width;
        std::int16_t kinds;
        // Second, velocity, acceleration, then grid, channels and first channel.
        int second, velocity, acceleration, others;
    };
    const Case cases[] = {
        {10499, 1, Hidden, Hidden, Hidden, Hidden},
        {10499, 5, Hidden, Hidden, Hidden, Hidden},
        {10500, 1, Shown, Shown, Kept, Shown},
        {10500, 4, Shown, Kept, Shown, Shown},
        {10500, 5, Shown, Shown, Shown, Shown},
    };
    const auto expected = [](int rule) -> std::optional<bool> {
        return rule == Kept ? std::nullopt : std::optional<bool>(rule == Shown);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " kinds " << c.kinds);
        PaneGeometry::Inputs in = client();
        in.width = c.width;
        in.kindOfChannels = c.kinds;
        const auto& visible = PaneGeometry::compute(in).stepToolVisible;
        // One rule for each entry of kStepTools, in the same order; a tool added or moved there
        // needs the same change here.
        const int rules[] = {c.second, c.second, c.velocity, c.velocity, c.acceleration, c.acceleration, c.others,
            c.others, c.others, c.others, c.others, c.others};
        for (std::size_t i = 0; i < visible.size(); ++i)
            EXPECT_EQ(visible[i], expected(rules[i])) << PaneGeometry::kStepTools[i];
    }
}

TEST(PaneGeometryTest, TheBannerFontFitsTheWidthAndATwentiethOfTheHeight)
{
    struct Case {
        double width, height;
        int length, points;
    };
    // The size is the smallest of width / (15 * length), height / 20 and 100. For 9000 by 1000
    // with 10 characters that is 60 against 50, so 50; with 5 characters at height 3000 it is 120
    // against 150, so the cap of 100 holds.
    const Case cases[] = {
        {9000, 3000, 10, 60},
        {9000, 3000, 5, 100},
        {9000, 1000, 10, 50},
        {9555, 2655, 10, 64},
        {9555, 2655, 2, 100},
        // 67.5 and 52.5 points: halves go to the even neighbour.
        {10125, 3000, 10, 68},
        {9000, 1050, 5, 52},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaneGeometry::bannerFontSize(c.width, c.height, c.length), c.points)
            << c.width << " x " << c.height << ", " << c.length << " characters";
    PaneGeometry::Inputs in = client();
    in.scaleWidth = 9000;
    in.scaleHeight = 3100;
    in.bannerLength = 10;
    EXPECT_EQ(PaneGeometry::compute(in).bannerFont, 60);
    // An empty banner would divide by zero, so it gets -1 in place of a size.
    in.bannerLength = 0;
    EXPECT_EQ(PaneGeometry::compute(in).bannerFont, -1);
}

}  // namespace
}  // namespace devicewindowtest
