/*
 * Checks the rule that holds an alarm back until the count of alarms matches the number of
 * alarming windows, and the timer that ends the counting. An automatic alert compares the count
 * kept in the alert window with the number the fake fleet reports; a press by hand skips that
 * comparison. When the timer runs out, the count returns to zero and the fleet is told to clear
 * its own.
 */
#include "tests/manager/alarms/alert/AlertFixture.h"

#include "manager/shell/tools/ToolSet.h"

namespace {

using namespace std::chrono_literals;
using alerttest::AlertFixture;
using MultipleAlarmTest = AlertFixture;

TEST_F(MultipleAlarmTest, TheAlertGoesAheadOnlyWhenTheRuleHolds)
{
    struct Case {
        const char* name;
        bool ruleOn;
        int count;
        int alarmingWindows;
        bool pressed;
        bool goesAhead;
    };
    // With the rule on, only equality lets an automatic alert through: 2 against 2 goes ahead, 1
    // and 3 do not.
    const Case cases[] = {
        {"rule off", false, 0, 3, false, true},
        {"count below", true, 1, 2, false, false},
        {"count equal", true, 2, 2, false, true},
        {"count above", true, 3, 2, false, false},
        {"pressed by hand", true, 1, 2, true, true},
    };
    // The box's text adds up over the cases. Three of them go ahead and add "10" each, so it ends
    // as "101010".
    std::string sent;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings().multipleAlarmsEnabled = c.ruleOn ? -1 : 0;
        alert_.setCountMultipleAlarmOnZelvark(c.count);
        // An alert that goes ahead sets this to 1, so starting from 5 shows whether it was
        // touched.
        alert_.setMultipleAlarmTimeTemp(5);
        harness_->fleet.alarmingWindows = c.alarmingWindows;
        if (c.pressed)
            pressAlertTool();
        else
            alert_.setAlert(true);
        EXPECT_EQ(alert_.isVisible(), c.goesAhead);
        EXPECT_EQ(alert_.automaticStop().isRunning(), c.goesAhead);
        EXPECT_EQ(alert_.relay().link().portOpen(), c.goesAhead);
        EXPECT_EQ(alert_.multipleAlarmTimeTemp(), c.goesAhead ? 1 : 5);
        EXPECT_EQ(alert_.countMultipleAlarmOnZelvark(), c.count);
        EXPECT_TRUE(alertTool().tag().isEmpty());
        if (!c.goesAhead)
            continue;
        sent += "1";
        ASSERT_TRUE(boxGot(sent));
        // The next case needs the tool released, the alert off and the port closed before it
        // starts.
        main().toolSet().setPressed(QStringLiteral("ID_Alert"), false);
        alert_.setAlert(false);
        sent += "0";
        ASSERT_TRUE(boxGot(sent));
    }
}

TEST_F(MultipleAlarmTest, TheWindowCountsDownThenLetsEveryWindowCountAgain)
{
    // Calls made while the shell was set up must not disturb the exact comparison below.
    harness_->fleet.journal.clear();
    alert_.setCountMultipleAlarmOnZelvark(2);
    alert_.setMultipleAlarmTimeTemp(2);
    alert_.startTimerMultipleAlarm();
    ASSERT_TRUE(advance(1s, [&] { return alert_.multipleAlarmTimeTemp() == 1; }));
    EXPECT_EQ(statusText(), QStringLiteral("Multiple alert within 1 sec."));
    EXPECT_EQ(alert_.countMultipleAlarmOnZelvark(), 2);
    ASSERT_TRUE(advance(1s, [&] { return alert_.multipleAlarmTimeTemp() == 0; }));
    EXPECT_EQ(alert_.countMultipleAlarmOnZelvark(), 0);
    EXPECT_EQ(harness_->fleet.journal, QStringList{QStringLiteral("clearMultipleAlarmAll()")});
    EXPECT_EQ(statusText(), QString());
    EXPECT_FALSE(alert_.timerMultipleAlarm().isActive());
}

}  // namespace
