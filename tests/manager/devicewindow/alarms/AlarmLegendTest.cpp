#include "tests/manager/devicewindow/alarms/AlarmPaneFixture.h"

#include <QLabel>

#include <cmath>

namespace devicewindowtest {

namespace {

class AlarmLegendTest : public AlarmPaneFixture {
public:
    const devicewindow::AlarmLegend::Row& row(int channel) { return pane().legend().row(channel); }
    int rowTopPixels(int line)
    {
        const devicewindow::AlarmRows& rows = pane().rows();
        return static_cast<int>(std::lround((rows.moduleRowTop[0] + rows.channelRowOffset[static_cast<std::size_t>(line)]) / 15));
    }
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
    EXPECT_EQ(row(0).threshold->text(), QStringLiteral("(36.4 µm/s)"));
    EXPECT_EQ(row(3).threshold->text(), QStringLiteral("(1.4 mm/s)"));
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
    pane().updateAlarmCounters();
    for (int channel : {0, 2}) {
        EXPECT_EQ(row(channel).part->text(), QStringLiteral("0")) << channel;
        EXPECT_EQ(row(channel).total->text(), QStringLiteral("12")) << channel;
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
