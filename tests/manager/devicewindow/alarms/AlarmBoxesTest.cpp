/*
 * Checks how alarms from the fake engine become boxes on the time line. A live alarm or a replayed
 * record reaches the pane, which makes or extends the box of its 60-second slot, and the tests
 * read back that box's tag, place, count and peak. The engine's tally of acknowledgements is
 * followed alongside, because an alarm has to be acknowledged whether it is drawn, refused or ends
 * in an exception.
 */
#include "tests/manager/devicewindow/alarms/AlarmPaneFixture.h"

#include "manager/devicewindow/alarms/AlarmBox.h"

#include <QLabel>

#include <stdexcept>

namespace devicewindowtest {

namespace {

// One stored record as the engine replays it.
void replay(FakeEngine& engine, std::int16_t modulo, std::int16_t channel, double start, double total, double peak)
{
    // The signal is emitted directly here, so the engine's tally of fired alarms is raised by
    // hand. The leading -1 marks a stored record, where a live alarm carries 0.
    ++engine.alarmsFired;
    emit engine.alarmReady(-1, modulo, channel, start, 60, total, peak);
}

class AlarmBoxesTest : public AlarmPaneFixture {};

}  // namespace

TEST(AlarmBoxTagTest, TagRoundTripsItsEightFields)
{
    devicewindow::AlarmBox box;
    box.index = 1;
    box.boxStart = 120;
    box.boxLength = 60;
    box.count = 1;
    box.peak = 0.001;
    box.timeOfPeak = 125.5;
    // The order is index, module, channel, slot start, slot length, count, peak and time of peak.
    // Module and channel were left at their default of 0.
    EXPECT_EQ(box.toTag(), QStringLiteral("1 0 0 120 60 1 0.001 125.5"));
    const auto back = devicewindow::AlarmBox::fromTag(box.toTag());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->toTag(), box.toTag());
    // A field that is not a number, or a tag with too few fields, gives an empty result instead of
    // a half-filled box.
    EXPECT_FALSE(devicewindow::AlarmBox::fromTag(QStringLiteral("1 0 0 120 60 1 x 125.5")).has_value());
    EXPECT_FALSE(devicewindow::AlarmBox::fromTag(QStringLiteral("1 0 0")).has_value());
}

TEST_F(AlarmBoxesTest, LiveAlarmMakesABoxStandingOnItsChannelLine)
{
    engine.fireAlarm(0, 0, 125.5, 1, 0.001);
    ASSERT_EQ(timeLine().boxes().size(), 1U);
    // The alarm at 125.5 s falls in the slot from 120 to 180, so the box starts at 120 while the
    // time of peak keeps 125.5.
    EXPECT_EQ(box(1).toTag(), QStringLiteral("1 0 0 120 60 1 0.001 125.5"));
    EXPECT_EQ(box(1).colour, 0x4000U);
    const devicewindow::AlarmRows& rows = pane().rows();
    // One alarm is a tenth of the channel's row offset high; the box grows upwards from the
    // channel line by this unit.
    const double unit = rows.channelRowOffset[0] / 10.0;
    EXPECT_DOUBLE_EQ(box(1).place.height(), unit);
    EXPECT_DOUBLE_EQ(box(1).place.bottom(), rows.moduleRowTop[0] + rows.channelRowOffset[0]);
    EXPECT_DOUBLE_EQ(box(1).place.left(), 120);
    EXPECT_DOUBLE_EQ(box(1).place.width(), 60);
    EXPECT_TRUE(box(1).visible);
    EXPECT_EQ(engine.alarmsAcknowledged, 1);
}

TEST_F(AlarmBoxesTest, AlarmsOfOneSlotMergeIntoOneBox)
{
    struct Step {
        double start;
        double peak;
        double count;
        double heightUnits;
        double peakAfter;
        double timeOfPeakAfter;
    };
    // All five starts lie between 120 and 180, so they share one slot; 179 is still inside it.
    const Step steps[] = {
        {125.5, 0.002, 1, 1, 0.002, 125.5},
        {130, -0.001, 2, 2, 0.002, 125.5},  // smaller magnitude keeps the peak
        {140, -0.002, 3, 3, -0.002, 140},   // an equal magnitude takes the new alarm's
        {150, 0, 4, 4, -0.002, 140},
        {179, 0, 5, 4, -0.002, 140},        // the height stops at four
    };
    const double unit = pane().rows().channelRowOffset[0] / 10.0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.start);
        engine.fireAlarm(0, 0, s.start, 1, s.peak);
        ASSERT_EQ(timeLine().boxes().size(), 1U);
        EXPECT_EQ(box(1).count, s.count);
        EXPECT_DOUBLE_EQ(box(1).place.height(), unit * s.heightUnits);
        EXPECT_EQ(box(1).peak, s.peak == 0 && s.count > 3 ? -0.002 : s.peakAfter);
        EXPECT_EQ(box(1).timeOfPeak, s.timeOfPeakAfter);
    }
    EXPECT_EQ(engine.alarmsAcknowledged, 5);
}

TEST_F(AlarmBoxesTest, ReplayedRecordStartsAtItsTotalAndOtherPagesHide)
{
    replay(engine, 0, 0, 70, 3, 0.001);
    EXPECT_EQ(box(1).count, 3);
    // The box exists by now, so this record adds one to it, 3 to 4, and its own total of 5 is not
    // used.
    replay(engine, 0, 0, 80, 5, 0.001);
    EXPECT_EQ(box(1).count, 4);
    // This is 10 s into the second page. Its box is made, but stays hidden while the first page is
    // on show.
    replay(engine, 0, 0, 172800 + 10, 1, 0.001);
    ASSERT_EQ(timeLine().boxes().size(), 2U);
    EXPECT_EQ(box(2).toTag(), QStringLiteral("2 0 0 172800 60 1 0.001 172810"));
    EXPECT_FALSE(box(2).visible);
    EXPECT_TRUE(box(1).visible);
    EXPECT_EQ(engine.alarmsAcknowledged, 3);
}

TEST_F(AlarmBoxesTest, EveryEngineEventIsAcknowledgedOnceEvenWhenRefused)
{
    struct Case {
        std::int32_t index;
        std::int16_t modulo;
        std::int16_t channel;
    };
    const Case cases[] = {{0, 70, 0}, {0, 0, -1}, {0, 0, 9}, {-1, 64, 0}, {-1, 0, 6}};
    int acknowledged = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.modulo) + "/" + std::to_string(c.channel));
        harness.log.lines.clear();
        emit engine.alarmReady(c.index, c.modulo, c.channel, 10, 60, 1, 0.5);
        EXPECT_EQ(engine.alarmsAcknowledged, ++acknowledged);
        EXPECT_TRUE(timeLine().boxes().empty());
        EXPECT_EQ(harness.log.lines.size(), 1U);
        EXPECT_EQ(state.countAlm, 0);
    }
}

TEST_F(AlarmBoxesTest, AlarmIsAcknowledgedWhenTheAlertFails)
{
    harness.settings.alertEnabled = -1;
    harness.alert.onAlertName = [] { throw std::runtime_error("alert window gone"); };
    // The method is called directly rather than through the signal, because Qt does not support an
    // exception leaving a slot through the emit that called it.
    EXPECT_THROW(form.alarms().alarmReady(0, 0, 0, 10, 60, 1, 0.5), std::runtime_error);
    EXPECT_EQ(engine.alarmsAcknowledged, 1);
}

}  // namespace devicewindowtest
