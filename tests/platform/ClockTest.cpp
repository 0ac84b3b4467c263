/*
 * Checks the two clocks behind the program's time: the manual one, which moves when told to, and
 * the system one, which follows the machine. Both offer a steady time for measuring spans and a
 * system time for the date, and the tests pin down when the two move together and when they do
 * not.
 */
#include "platform/time/ManualClock.h"
#include "platform/time/SystemClock.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;
using platform::ManualClock;
using platform::SystemClock;

namespace {

// 2024-02-29 12:34:56.789 UTC
const std::chrono::system_clock::time_point kLeapDay
    = std::chrono::sys_days{std::chrono::year{2024} / 2 / 29} + 12h + 34min + 56s + 789ms;

}  // namespace

TEST(ManualClock, StandsStillUntilAdvancedThenBothTimesMoveTogether)
{
    ManualClock clock(kLeapDay);
    const auto steadyStart = clock.steadyNow();
    EXPECT_EQ(clock.steadyNow(), steadyStart);
    EXPECT_EQ(clock.systemNow(), kLeapDay);

    clock.advance(90min);
    EXPECT_EQ(clock.steadyNow() - steadyStart, 90min);
    EXPECT_EQ(clock.systemNow(), kLeapDay + 90min);
}

TEST(ManualClock, SettingTheDateLeavesSteadyTimeAlone)
{
    ManualClock clock(kLeapDay);
    const auto steadyStart = clock.steadyNow();
    // A date set back by a day must not pull the steady time with it, or spans measured across the
    // change would turn negative.
    clock.setSystemNow(kLeapDay - 24h);
    EXPECT_EQ(clock.systemNow(), kLeapDay - 24h);
    EXPECT_EQ(clock.steadyNow(), steadyStart);
}

TEST(Clock, LocalNowIsTheSystemTimeToTheMillisecond)
{
    const ManualClock clock(kLeapDay);
    const QDateTime local = clock.localNow();
    EXPECT_EQ(local.timeSpec(), Qt::LocalTime);
    // Compared in UTC, so the result does not depend on the time zone of the machine.
    EXPECT_EQ(local.toUTC(), QDateTime(QDate(2024, 2, 29), QTime(12, 34, 56, 789), Qt::UTC));
}

TEST(SystemClock, ReadsTheMachineClocks)
{
    const SystemClock& clock = SystemClock::instance();
    // The reading is bracketed by two of the standard steady clock, which never runs backwards, so
    // no tolerance is needed.
    const auto steadyBefore = std::chrono::steady_clock::now();
    const auto steady = clock.steadyNow();
    EXPECT_GE(steady, steadyBefore);
    EXPECT_LE(steady, std::chrono::steady_clock::now());
    // The date may be stepped by time synchronisation at any moment; only its era is certain.
    const auto apart = clock.systemNow() - std::chrono::system_clock::now();
    EXPECT_LT(std::chrono::abs(apart), 1min);
}
