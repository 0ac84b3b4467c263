#include "manager/shell/common/FormTimer.h"
#include "platform/sync/PumpUntil.h"
#include "platform/time/ManualClock.h"
#include "platform/timers/TimerHost.h"

#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// A timer of 10 s on a clock that moves only when told.
class FormTimerTest : public ::testing::Test {
protected:
    FormTimerTest() { zvtest::TestApplication::instance(); }

    // Moves the clock and handles what falls due: until the timer has run least times, and a
    // moment more.
    bool advance(std::chrono::milliseconds step, int least = 0)
    {
        clock.advance(step);
        const bool reached = platform::pumpUntil([&] { return runs >= least; }, 10s);
        platform::pumpUntil([] { return false; }, 30ms);
        return reached;
    }

    platform::ManualClock clock;
    platform::TimerHost host{clock, 1ms};
    int runs = 0;
    shell::FormTimer timer{host, 10s, [this] { ++runs; }};
};

TEST_F(FormTimerTest, RunsEveryIntervalOrOnceWhenSingleShot)
{
    struct Case {
        bool singleShot;
        int runsAfterThreeIntervals;
        bool activeAfter;
    };
    for (const Case c : {Case{false, 3, true}, Case{true, 1, false}}) {
        SCOPED_TRACE(c.singleShot);
        runs = 0;
        timer.setSingleShot(c.singleShot);
        timer.start();
        advance(10s - 1ms);
        EXPECT_EQ(runs, 0);
        ASSERT_TRUE(advance(1ms, 1));
        for (int interval = 1; interval < 3; ++interval)
            ASSERT_TRUE(advance(10s, c.singleShot ? 1 : interval + 1));
        EXPECT_EQ(runs, c.runsAfterThreeIntervals);
        EXPECT_EQ(timer.isActive(), c.activeAfter);
        timer.stop();
    }
}

TEST_F(FormTimerTest, StartingAgainCountsTheIntervalFromNow)
{
    timer.setSingleShot(true);
    timer.start();
    advance(6s);
    timer.start();
    advance(6s);
    EXPECT_EQ(runs, 0) << "the first start's end has passed";
    EXPECT_TRUE(timer.isActive());
    EXPECT_TRUE(advance(4s, 1));
    EXPECT_EQ(runs, 1);
}

TEST_F(FormTimerTest, AStoppedTimerDoesNotRun)
{
    timer.start();
    advance(5s);
    timer.stop();
    advance(10s);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(timer.isActive());
}

}  // namespace
