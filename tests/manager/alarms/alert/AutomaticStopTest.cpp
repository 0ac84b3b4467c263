/*
 * Drives the automatic stop one second at a time on the manual clock and reads its progress from
 * the caption of the stop button. A press of the tool starts the count-down; it runs out and stops
 * the alert, is frozen by a key, or does not start when the setting is off. Each step waits for
 * its caption, so the clock does not move on before the last tick was handled.
 */
#include "tests/manager/alarms/alert/AlertFixture.h"

#include <QPushButton>
#include <QTest>

namespace {

using namespace std::chrono_literals;
using alerttest::AlertFixture;

class AutomaticStopTest : public AlertFixture {
protected:
    QString caption() { return alert_.commandStop().text(); }
    // One second of the count-down, until the caption reads expected.
    bool tickTo(const QString& expected)
    {
        return advance(1s, [&] { return caption() == expected; });
    }
};

TEST_F(AutomaticStopTest, CountsDownOnTheStopButtonThenStopsTheAlert)
{
    pressAlertTool();
    ASSERT_TRUE(boxGot("1"));
    EXPECT_EQ(caption(), QStringLiteral("STOP in: 00.01.15"));
    // From 74 down to 60 the seconds beyond the minute are padded to two digits: 74 gives 14 and
    // 60 gives 00.
    for (int seconds = 74; seconds >= 60; --seconds)
        ASSERT_TRUE(tickTo(QStringLiteral("STOP in: 00.01.%1").arg(seconds - 60, 2, 10, QChar(u'0'))));
    EXPECT_EQ(caption(), QStringLiteral("STOP in: 00.01.00"));
    for (int seconds = 59; seconds >= 1; --seconds)
        ASSERT_TRUE(tickTo(QStringLiteral("STOP in: %1 sec.").arg(seconds)));
    // This is the 75th tick, after 15 in the first loop and 59 in the second, and it is the one
    // that stops the alert.
    ASSERT_TRUE(tickTo(QStringLiteral("STOP")));
    EXPECT_TRUE(logged(QStringLiteral("Alert: Automatic stop")));
    // The automatic stop has a log line of its own and must not pass for a press by the operator.
    EXPECT_FALSE(logged(QStringLiteral("Press \"ALERT\" button (off)")));
    EXPECT_FALSE(alertTool().isPressed());
    EXPECT_TRUE(alertTool().tag().isEmpty());
    EXPECT_FALSE(alert_.isVisible());
    EXPECT_TRUE(boxGot("10"));
}

TEST_F(AutomaticStopTest, AStoredTimeOfNothingOrLessStopsAtTheFirstTick)
{
    for (const std::int32_t stored : {0, -2}) {
        SCOPED_TRACE(stored);
        // The time changes after the window was loaded, so it has to be read when the alert
        // starts.
        settings().alertStopSeconds = stored;
        pressAlertTool();
        ASSERT_TRUE(alertTool().isPressed());
        ASSERT_TRUE(tickTo(QStringLiteral("STOP")));
        EXPECT_FALSE(alertTool().isPressed());
        EXPECT_FALSE(alert_.automaticStop().isRunning());
        EXPECT_FALSE(alert_.isVisible());
    }
}

TEST_F(AutomaticStopTest, AKeyInTheWindowFreezesTheCountDown)
{
    pressAlertTool();
    ASSERT_TRUE(advance(1s, [&] { return caption() == QStringLiteral("STOP in: 00.01.14"); }));
    QTest::keyClick(&alert_.commandStop(), Qt::Key_A);
    EXPECT_FALSE(alert_.automaticStop().isRunning());
    // A second timer shows when two more seconds have run.
    alert_.setMultipleAlarmTimeTemp(10);
    alert_.startTimerMultipleAlarm();
    // Both timers run on the same clock. Once this one has gone from 10 to 8, two seconds have
    // passed, and a count-down still running would read 00.01.12.
    ASSERT_TRUE(advance(1s, [&] { return alert_.multipleAlarmTimeTemp() == 9; }));
    ASSERT_TRUE(advance(1s, [&] { return alert_.multipleAlarmTimeTemp() == 8; }));
    EXPECT_EQ(caption(), QStringLiteral("STOP in: 00.01.14"));
    EXPECT_TRUE(alert_.isVisible());
    EXPECT_TRUE(alertTool().isPressed());
}

TEST_F(AutomaticStopTest, WithoutTheAutomaticStopTheButtonReadsStop)
{
    settings().alertAutoStop = 0;
    pressAlertTool();
    EXPECT_EQ(caption(), QStringLiteral("STOP"));
    EXPECT_FALSE(alert_.automaticStop().isRunning());
}

}  // namespace
