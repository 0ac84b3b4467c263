/*
 * Checks the alarm pane's background, that is rows, captions, hour labels, grid lines and bars,
 * partly through the time line's lists and partly through the pixels of a grabbed image. The tests
 * set up the engine first and then call clearPlotAlarm, which builds the background from those
 * values, so a later change to the engine would not show in the grab. Places are in twips and are
 * converted to pixels at 15 twips each.
 */
#include "tests/manager/devicewindow/alarms/AlarmPaneFixture.h"

#include "manager/devicewindow/alarms/AlarmColours.h"
#include "manager/shell/common/HalfEven.h"
#include "platform/OleColor.h"

#include <QLabel>

#include <cmath>

namespace devicewindowtest {

namespace {

class AlarmBackgroundTest : public AlarmPaneFixture {
public:
    // Whether the pixel row at y twips holds that colour within the first 40 pixels.
    bool rowHolds(const QImage& image, double yTwips, QRgb colour) const
    {
        // The rows just above and below are searched too, since rounding may put a line one pixel
        // off. The mask drops the alpha byte, as rgb() does for the colour sought.
        const int y = static_cast<int>(std::lround(yTwips / 15));
        for (int row = y - 1; row <= y + 1; ++row)
            for (int x = 1; x < 40; ++x)
                if ((image.pixel(x, row) & 0xFFFFFFU) == colour)
                    return true;
        return false;
    }
    // Whether the pixel column at x twips holds that colour in its upper half.
    bool columnHolds(const QImage& image, double xTwips, QRgb colour) const
    {
        // At 15 twips to the pixel, 3600 twips is column 240, and columns 239 to 241 are searched.
        const int x = static_cast<int>(std::lround(xTwips / 15));
        for (int column = x - 1; column <= x + 1; ++column)
            for (int y = 0; y < image.height() / 2; ++y)
                if ((image.pixel(column, y) & 0xFFFFFFU) == colour)
                    return true;
        return false;
    }
    // Whether the pixels of a place in twips, one pixel around, hold that colour.
    bool areaHolds(const QImage& image, const QRectF& twips, QRgb colour) const
    {
        // A QRect made from two corner points includes both of them, hence the <= in the loops.
        // The widened area may reach past the image, so each pixel is checked for validity first.
        const QRect pixels(QPoint(static_cast<int>(twips.left() / 15) - 1, static_cast<int>(twips.top() / 15) - 1),
            QPoint(static_cast<int>(twips.right() / 15) + 1, static_cast<int>(twips.bottom() / 15) + 1));
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                if (image.valid(x, y) && (image.pixel(x, y) & 0xFFFFFFU) == colour)
                    return true;
        return false;
    }
    float rowY(int module, int row) const
    {
        const devicewindow::AlarmRows& rows = form.alarms().rows();
        // The offsets of the rows are shared by the modules; only the top differs.
        return rows.moduleRowTop[static_cast<std::size_t>(module)] + rows.channelRowOffset[static_cast<std::size_t>(row)];
    }
    // OLE colours hold blue in the high byte and QRgb holds red there, so 0x400000 is sought as
    // 0x000040 in the image.
    static QRgb rgb(std::uint32_t oleColour) { return platform::OleColor::toArgb(oleColour) & 0xFFFFFFU; }
};

}  // namespace

TEST_F(AlarmBackgroundTest, OneModulePacksItsAlarmChannelsOnRows)
{
    // Bits 0, 2 and 5 are set, so these channels take rows 0, 1 and 2 without gaps, and the alarm
    // on channel 5 below lands on row 2.
    engine.alarmMasks = {0b100101};
    engine.alarmLevels = 3;
    pane().clearPlotAlarm();
    ++engine.alarmsFired;
    emit engine.alarmReady(-1, 0, 5, 10, 60, 1, 0.5);
    const QImage image = grabTimeLine();
    const struct {
        int row;
        std::uint32_t colour;
    } lines[] = {{0, 0x4000}, {1, 0x400040}, {2, 0x800080}};
    for (const auto& line : lines) {
        SCOPED_TRACE(line.row);
        EXPECT_TRUE(rowHolds(image, rowY(0, line.row), rgb(line.colour)));
    }
    EXPECT_FALSE(rowHolds(image, rowY(0, 1), rgb(0x4000)));
    EXPECT_DOUBLE_EQ(box(1).place.bottom(), rowY(0, 2));
    EXPECT_TRUE(areaHolds(image, box(1).place, rgb(0x800080)));
}

TEST_F(AlarmBackgroundTest, TwoModulesShowSixRowsEachWithCaptions)
{
    engine.modules = 2;
    // With two modules the rows are not packed: the second module has only channel 1, which stays
    // on row 1 in its colour, while row 0 is drawn grey.
    engine.alarmMasks = {0b1, 0b10};
    pane().clearPlotAlarm();
    const QImage image = grabTimeLine();
    EXPECT_TRUE(rowHolds(image, rowY(0, 0), rgb(0x4000)));
    EXPECT_TRUE(rowHolds(image, rowY(0, 1), rgb(0xE0E0E0)));
    EXPECT_TRUE(rowHolds(image, rowY(1, 0), rgb(0xE0E0E0)));
    EXPECT_TRUE(rowHolds(image, rowY(1, 1), rgb(0x400000)));
    EXPECT_TRUE(rowHolds(image, rowY(1, 5), rgb(0xE0E0E0)));
    const auto& captions = pane().legend().moduleLabels();
    ASSERT_GE(captions.size(), 2U);
    EXPECT_EQ(captions[0]->text(), QStringLiteral("Zelvark #01"));
    EXPECT_EQ(captions[1]->text(), QStringLiteral("Zelvark #02"));
}

TEST_F(AlarmBackgroundTest, FullHoursAreLabelledFromTheFirstHourIn)
{
    pane().clearPlotAlarm();
    const auto& texts = timeLine().texts();
    ASSERT_FALSE(texts.empty());
    // The first label stands one hour in, at 3600, so the start of the time line carries none, and
    // neither does the half hour at 1800.
    EXPECT_EQ(texts.front().twips.x(), 3600);
    EXPECT_EQ(texts.front().text, QStringLiteral("01:00:00.0"));
    EXPECT_EQ(texts.size(), 48U);
    const QImage image = grabTimeLine();
    const QRgb label = rgb(devicewindow::kButtonTextColour);
    EXPECT_TRUE(columnHolds(image, 3600, label));
    EXPECT_FALSE(columnHolds(image, 0, label));
    EXPECT_FALSE(columnHolds(image, 1800, label));
}

TEST_F(AlarmBackgroundTest, WithoutAStartTimeEveryGridLineIsDrawnUnlabelled)
{
    engine.noStartTime = true;
    pane().clearPlotAlarm();
    EXPECT_TRUE(timeLine().texts().empty());
    const auto gridColour = static_cast<std::uint32_t>(harness.boundConfig().block3.display.hourGridColour);
    const auto grid = std::count_if(timeLine().lines().begin(), timeLine().lines().end(),
        [&](const devicewindow::AlarmTimeLine::Line& line) { return line.colour == gridColour && line.twips.dx() == 0; });
    // Only vertical lines have dx() 0, so row lines are left out of the count whatever their
    // colour.
    EXPECT_EQ(grid, 6 + 288);
}

TEST_F(AlarmBackgroundTest, AlarmBarIsPaintedOnTheRowOfItsChannelNumber)
{
    engine.alarmMasks = {0b100101};
    engine.alarmLevels = 3;
    pane().clearPlotAlarm();
    std::int32_t count = 7;
    form.drawAlarmBar(0, 2, 600, 60, count);
    // The count is passed by reference: 7 comes back as 4, and the bar's height below is worked
    // out from that 4.
    EXPECT_EQ(count, 4);
    ASSERT_EQ(timeLine().bars().size(), 1U);
    const devicewindow::AlarmRows& rows = pane().rows();
    // The bottom is rounded before the height is taken off and the top is rounded again; another
    // order could differ by a twip and fail the exact comparison. Row 2 follows the channel
    // number, although the line of channel 2 is packed on row 1.
    const double bottom = shell::roundHalfEven(rowY(0, 2));
    const QRectF expected(
        QPointF(600, shell::roundHalfEven(bottom - rows.channelRowOffset[0] / 10.0 * 4)), QPointF(660, bottom));
    EXPECT_EQ(timeLine().bars().front().twips, expected);
    const QImage image = grabTimeLine();
    // The bar runs from 600 to 660, so 630 lies in its middle and 690 beyond its end.
    EXPECT_EQ(pixel(image, 630, expected.center().y()), rgb(0x400040));
    EXPECT_NE(pixel(image, 690, expected.center().y()), rgb(0x400040));
    pane().clearPlotAlarm();
    EXPECT_TRUE(timeLine().bars().empty());
}

TEST_F(AlarmBackgroundTest, AlarmBarWithoutCountOrOutOfRangeDrawsNothing)
{
    struct Case {
        std::int16_t module;
        std::int16_t channel;
        std::int32_t count;
        std::size_t logLines;
    };
    // A count of zero or less is passed over silently, while module 70 and channels 6 and -1 each
    // leave one log line. The caller's count stays as it was in all five cases.
    const Case cases[] = {{0, 0, 0, 0}, {0, 0, -2, 0}, {70, 0, 1, 1}, {0, 6, 1, 1}, {0, -1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.module) + "/" + std::to_string(c.channel) + "/" + std::to_string(c.count));
        harness.log.lines.clear();
        std::int32_t count = c.count;
        form.drawAlarmBar(c.module, c.channel, 600, 60, count);
        EXPECT_EQ(count, c.count);
        EXPECT_TRUE(timeLine().bars().empty());
        EXPECT_EQ(harness.log.lines.size(), c.logLines);
    }
}

TEST_F(AlarmBackgroundTest, NarrowWindowIsWidenedToTheMinimum)
{
    // 433 pixels are 6495 twips, just short of 6500. Widths go in whole pixels, so the next one,
    // 434, gives 6510, which is why up to a pixel more is accepted.
    placeWindow(433, 500);
    const int width = form.geometryTwips().width;
    EXPECT_GE(width, 6500);
    EXPECT_LT(width, 6500 + 15);
}

}  // namespace devicewindowtest
