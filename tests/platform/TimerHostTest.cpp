/*
 * Checks one-shot timers whose delay is waited out in shorter pieces and measured against a clock
 * handed to the host. Some tests use the system clock and real delays; others use a manual clock
 * that moves only when advanced, so real time passing and clock time passing can be told apart.
 * Callbacks run only while the test pumps events, so each test pumps after arming. Stopping a
 * timer and replacing one by name are covered as well.
 */
#include "platform/sync/PumpUntil.h"
#include "platform/time/ManualClock.h"
#include "platform/time/SystemClock.h"
#include "platform/timers/TimerHost.h"

#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

#include <chrono>

using platform::TimerHost;
using platform::TimerPrecision;
using namespace std::chrono_literals;

namespace {

// A limit for waits that should succeed; they end as soon as the callback has run.
constexpr auto kTimerHostGenerous = 10s;

TEST(TimerHost, ChainedDelayRunsOnceAndNotBeforeItsEnd)
{
    zvtest::TestApplication::instance();
    // With pieces of at most 50 ms, the 120 ms delay takes at least three, for example 50, 50 and
    // 20.
    TimerHost host(platform::SystemClock::instance(), 50ms);
    int runs = 0;
    std::chrono::steady_clock::duration ranAfter{};
    // Read before the timer is armed, so the measured time includes the whole delay and cannot
    // come out short because of the order of these steps.
    const auto armed = std::chrono::steady_clock::now();
    host.start(120ms, TimerPrecision::Coarse, [&] {
        ++runs;
        ranAfter = std::chrono::steady_clock::now() - armed;
    });
    ASSERT_TRUE(platform::pumpUntil([&] { return runs > 0; }, kTimerHostGenerous));
    // The predicate never holds, so this just pumps for 150 ms and gives a wrongly repeated timer
    // the chance to run again before the count is checked.
    platform::pumpUntil([] { return false; }, 150ms);

    EXPECT_EQ(runs, 1);
    EXPECT_GE(ranAfter, 120ms);
}

TEST(TimerHost, PiecesAreCheckedAgainstTheInjectedClock)
{
    zvtest::TestApplication::instance();
    platform::ManualClock clock;
    TimerHost host(clock, 5ms);
    bool ran = false;
    // 49 days are 4,233,600,000 ms, more than a signed 32-bit count of milliseconds can hold
    // (2,147,483,647).
    const TimerHost::Id id = host.start(std::chrono::hours(24 * 49), TimerPrecision::Coarse, [&] { ran = true; });

    platform::pumpUntil([] { return false; }, 60ms);
    EXPECT_FALSE(ran) << "pieces passed in real time, but the clock stood still";
    // Stops one millisecond short of the deadline, so the check below catches a timer that runs
    // early, and the next advance of 1 ms reaches the deadline exactly.
    clock.advance(std::chrono::hours(24 * 49) - 1ms);
    platform::pumpUntil([] { return false; }, 30ms);
    EXPECT_FALSE(ran) << "one millisecond is still left";
    EXPECT_TRUE(host.active(id));

    clock.advance(1ms);
    EXPECT_TRUE(platform::pumpUntil([&] { return ran; }, kTimerHostGenerous));
    EXPECT_FALSE(host.active(id));
}

// Delays of recordings that last for centuries: the deadline saturates instead of wrapping into
// the past, so the timer waits instead of running at once.
TEST(TimerHost, DelayBeyondTheClocksRangeKeepsWaiting)
{
    zvtest::TestApplication::instance();
    using Seconds = std::chrono::duration<std::int64_t>;
    // 10'000'000'000 s is about 317 years, or 10^19 ns, while a signed 64-bit count ends near 9.22
    // * 10^18. The second delay is a thousand times longer, and the last is the largest value the
    // type can express.
    const std::chrono::milliseconds delays[] = {
        std::chrono::duration_cast<std::chrono::milliseconds>(Seconds(10'000'000'000)),
        std::chrono::duration_cast<std::chrono::milliseconds>(Seconds(10'000'000'000'000)),
        std::chrono::milliseconds::max(),
    };
    for (const std::chrono::milliseconds delay : delays) {
        SCOPED_TRACE(delay.count());
        // Each delay gets its own clock and host, so the century added below does not carry over
        // to the next one.
        platform::ManualClock clock;
        TimerHost host(clock, 5ms);
        bool ran = false;
        const TimerHost::Id id = host.start(delay, TimerPrecision::Coarse, [&] { ran = true; });

        platform::pumpUntil([] { return false; }, 30ms);
        EXPECT_FALSE(ran);
        clock.advance(std::chrono::hours(24 * 365 * 100));
        platform::pumpUntil([] { return false; }, 30ms);
        EXPECT_FALSE(ran) << "a century has passed, not the delay";
        EXPECT_TRUE(host.active(id));
    }
}

TEST(TimerHost, StoppedTimerNeverRuns)
{
    zvtest::TestApplication::instance();
    TimerHost host(platform::SystemClock::instance());
    bool stoppedRan = false;
    bool laterRan = false;
    const TimerHost::Id stopped = host.start(5ms, TimerPrecision::Precise, [&] { stoppedRan = true; });
    // Due well after the stopped timer. Once this one has run, the other would have had its turn,
    // so its silence means something.
    host.start(40ms, TimerPrecision::Precise, [&] { laterRan = true; });

    EXPECT_TRUE(host.stop(stopped));
    // The result tells whether there was a timer to stop, so a second stop of the same id gives
    // false.
    EXPECT_FALSE(host.stop(stopped));
    ASSERT_TRUE(platform::pumpUntil([&] { return laterRan; }, kTimerHostGenerous));
    EXPECT_FALSE(stoppedRan);
}

TEST(TimerHost, NamedTimerIsReplacedByItsNameAndMayRearmItself)
{
    zvtest::TestApplication::instance();
    TimerHost host(platform::SystemClock::instance());
    const TimerHost::Name name{7, 3};
    std::vector<int> runs;
    // Due before its replacement, so if it survived the second startNamed it would put a 1 into
    // the list first.
    host.startNamed(name, 10ms, TimerPrecision::Precise, [&] { runs.push_back(1); });
    host.startNamed(name, 20ms, TimerPrecision::Precise, [&] {
        runs.push_back(2);
        // Arms the same name from inside its own callback. The finished run must not clear the new
        // timer when it returns, or 3 would never be added.
        host.startNamed(name, 0ms, TimerPrecision::Precise, [&] { runs.push_back(3); });
    });

    ASSERT_TRUE(platform::pumpUntil([&] { return runs.size() == 2; }, kTimerHostGenerous));
    EXPECT_EQ(runs, (std::vector<int>{2, 3}));
    EXPECT_FALSE(host.activeNamed(name));
}

}  // namespace
