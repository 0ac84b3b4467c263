/*
 * Checks the legend beside the alarm time line: which channels get a row, where the row stands and
 * what its captions and counters read. The tests set the fake engine's channel mask, levels and
 * counts, lay the pane out again and then read the labels' text and geometry. The mask has to be
 * set before the layout, since the layout assigns the rows from it. Several tests use very short
 * windows, where rows and title compete for the same space.
 */
#include "tests/manager/devicewindow/alarms/AlarmPaneFixture.h"

#include "manager/devicewindow/window/SplitSurface.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>

#include <cmath>

namespace devicewindowtest {

namespace {

class AlarmLegendTest : public AlarmPaneFixture {
public:
    const devicewindow::AlarmLegend::Row& row(int channel) { return pane().legend().row(channel); }
    // Gives the pixel row on which a legend label should start for a line of module 0. The rows
    // are kept in twips, 15 to a pixel, so the sum is divided by 15 and rounded to the nearest
    // pixel.
    int rowTopPixels(int line)
    {
        const devicewindow::AlarmRows& rows = pane().rows();
        return static_cast<int>(std::lround((rows.moduleRowTop[0] + rows.channelRowOffset[static_cast<std::size_t>(line)]) / 15));
    }
    // Bit n of the mask stands for channel n of module 0. The old plot is cleared and the pane
    // laid out after the mask is in place, so that the rows follow the new mask.
    void layOut(std::int32_t mask)
    {
        engine.alarmMasks = {mask};
        pane().clearPlotAlarm();
        pane().resizeZoom();
    }
};

}  // namespace

TEST_F(AlarmLegendTest, ActiveChannelsTakeTheModuleLinesInOrder)
{
    // Bits 1 and 2 are set, so channel 1 moves up to the first line and channel 2 to the second;
    // the silent channel 0 leaves no gap.
    layOut(0b110);
    EXPECT_EQ(row(1).trace->text(), QStringLiteral("EAST - WEST:"));
    EXPECT_EQ(row(1).trace->y(), rowTopPixels(0));
    EXPECT_EQ(row(2).trace->y(), rowTopPixels(1));
    for (int channel : {1, 2})
        EXPECT_FALSE(row(channel).total->isHidden()) << channel;
    for (int channel : {0, 3, 4, 5}) {
        EXPECT_TRUE(row(channel).trace->isHidden()) << channel;
        EXPECT_TRUE(row(channel).total->isHidden()) << channel;
    }
}

TEST_F(AlarmLegendTest, ThresholdCaptionsReadTheSameAfterLayoutAndRefresh)
{
    engine.alarmLevelTable = {{1000, 0, 0, 1000, 0, 0}};
    layOut(0b1001);
    // The same level of 1000 reads 36.4 µm/s on channel 0 and 1.4 mm/s on channel 3, so a caption
    // depends on the channel as well as on the level.
    EXPECT_EQ(row(0).threshold->text(), QStringLiteral("(36.4 µm/s)"));
    EXPECT_EQ(row(3).threshold->text(), QStringLiteral("(1.4 mm/s)"));
    // Emptied first, so that the text found afterwards can come from the counter refresh alone and
    // not from the earlier layout.
    row(0).threshold->clear();
    pane().updateAlarmCounters();
    EXPECT_EQ(row(0).threshold->text(), QStringLiteral("(36.4 µm/s)"));
    EXPECT_EQ(row(3).threshold->text(), QStringLiteral("(1.4 mm/s)"));
}

TEST_F(AlarmLegendTest, CountersRefreshFromTheEngine)
{
    layOut(0b101);
    engine.currentAlarms = {0, 12};
    engine.fireAlarm(0, 0, 10, 1, 0.5);
    EXPECT_EQ(row(0).part->text(), QStringLiteral("1"));
    // The live alarm has raised the shown count to 1. The refresh replaces it with the engine's
    // own pair, 0 and 12, and does so for both active channels.
    pane().updateAlarmCounters();
    for (int channel : {0, 2}) {
        EXPECT_EQ(row(channel).part->text(), QStringLiteral("0")) << channel;
        EXPECT_EQ(row(channel).total->text(), QStringLiteral("12")) << channel;
    }
}

// However short the window and wherever the split asks to be, the pane keeps the legend's title
// and its first row inside it, the row below the title.
TEST_F(AlarmLegendTest, AShortWindowKeepsTheFirstRowInsideThePaneBelowTheTitle)
{
    // One alarm level puts the module's only line, and the row beside it, three quarters down.
    const struct {
        int height;
        float split;
        std::int32_t levels;
    } cases[] = {{700, 0.7F, 6}, {300, 0.7F, 6}, {300, 1.0F, 6}, {200, 0.9F, 6}, {300, 0.7F, 1}, {200, 0.9F, 1}};
    pane().legend().setCaption(QStringLiteral("Current time: 00.00.05"));
    const QGroupBox& legend = pane().legend().FrameZoom();
    const QWidget& frame = form.layout().FrameAlarm();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " px, split " << c.split << ", " << c.levels << " levels");
        engine.alarmLevels = c.levels;
        placeWindow(1000, c.height);
        float split = c.split;
        form.setLineHorizontalValue(split);
        // The operator joins the three rectangles into the smallest one around them, so the checks
        // below cover the whole row.
        const QRect first = row(0).trace->geometry() | row(0).threshold->geometry() | row(0).total->geometry();
        EXPECT_FALSE(row(0).total->isHidden());
        EXPECT_GE(first.top(), legend.contentsRect().top());
        EXPECT_LE(first.bottom(), legend.contentsRect().bottom());
        // QRect's bottom is top plus height minus 1, so the last row inside a frame of height h is
        // h - 1.
        EXPECT_LE(legend.geometry().bottom(), frame.height() - 1);
        EXPECT_LE(frame.geometry().bottom(), form.frame().surface().height() - 1);
        EXPECT_GT(frame.height(), 0);
    }
}

// Rows of several alarm channels in a short pane follow one another below the title.
TEST_F(AlarmLegendTest, RowsInAShortPaneStandBelowOneAnother)
{
    placeWindow(1000, 200);
    engine.alarmMasks = {0b111};
    form.resize();
    const int titleBottom = pane().legend().FrameZoom().contentsRect().top();
    EXPECT_GE(row(0).trace->y(), titleBottom);
    for (int channel : {1, 2})
        EXPECT_GT(row(channel).trace->y(), row(channel - 1).trace->geometry().bottom()) << channel;
}

// Where a label's text is drawn in the legend, as its alignment places it.
QRect inkOf(const QLabel& label)
{
    const int width = QFontMetrics(label.font()).horizontalAdvance(label.text());
    const QRect box = label.geometry();
    // A right-aligned text ends at the label's right edge. For a label from x 100 and 50 wide,
    // right() is 149, and a text 20 wide starts at 149 + 1 - 20 = 130.
    const int left = label.alignment() & Qt::AlignRight ? box.right() + 1 - width : box.left();
    return QRect(left, box.top(), width, box.height());
}

// Name, level, count, slash and total read apart, at least a blank between each two, whatever
// the level and the counts, and the row stays inside the legend.
TEST_F(AlarmLegendTest, EachPartOfARowStandsApartFromTheNext)
{
    const struct {
        std::int32_t level;
        std::int32_t newEvent;
        std::int32_t oldEvent;
    } cases[] = {{1000, 0, 0}, {20000, 0, 0}, {20000, 17, 5}, {20000, 11110, 9876}, {27000, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " counts, " << c.newEvent << " / " << c.oldEvent);
        engine.alarmLevelTable = {{c.level, 0, 0, 0, 0, 0}};
        layOut(0b1);
        pane().legend().updateSingleAlarm(0, 0, c.newEvent, c.oldEvent);
        const devicewindow::AlarmLegend::Row& north = row(0);
        const int blank = QFontMetrics(north.threshold->font()).horizontalAdvance(u' ');
        const QLabel* const parts[] = {north.trace, north.threshold, north.part, north.slash, north.total};
        for (std::size_t i = 0; i + 1 < std::size(parts); ++i) {
            SCOPED_TRACE(parts[i]->text().toStdString() + " then " + parts[i + 1]->text().toStdString());
            EXPECT_FALSE(parts[i]->isHidden());
            // The difference is the number of free pixels between two texts. The first pair, name
            // and level, may touch; the later pairs need the width of a blank.
            EXPECT_GE(inkOf(*parts[i + 1]).left() - (inkOf(*parts[i]).right() + 1), i == 0 ? 0 : blank);
        }
        EXPECT_LE(inkOf(*north.total).right(), pane().legend().FrameZoom().contentsRect().right());
    }
}

TEST_F(AlarmLegendTest, Mask2OrderRanksAChannelAmongTheAlarmChannels)
{
    engine.alarmMasks = {0b100101};
    const struct {
        std::int16_t channel;
        std::int16_t order;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {5, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(pane().mask2Order(0, c.channel), c.order) << c.channel;
    engine.alarmMasks = {0};
    EXPECT_EQ(pane().mask2Order(0, 4), 0);
}

}  // namespace devicewindowtest
