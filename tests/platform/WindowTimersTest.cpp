/*
 * Checks two families of one-shot timers: one keyed by window number and id, the other by ids
 * handed out for the thread. Callbacks append a text to a shared list while events are pumped, and
 * the tests compare that list with what should have run. To know when to look, a helper arms a
 * later timer of its own and pumps until that one has run. Timers are armed by number, so the
 * number of a destroyed window can be tried too.
 */
#include "platform/messages/WindowHandle.h"
#include "platform/sync/PumpUntil.h"
#include "platform/timers/ThreadTimers.h"
#include "platform/timers/WindowTimers.h"

#include "tests/support/TestApplication.h"

#include <QObject>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

using platform::ThreadTimers;
using platform::TimerPrecision;
using platform::WindowTimers;
using namespace std::chrono_literals;

namespace {

constexpr auto kWindowTimersGenerous = 10s;
constexpr auto kPrecise = TimerPrecision::Precise;

class WindowTimersTest : public ::testing::Test {
protected:
    void SetUp() override { zvtest::TestApplication::instance(); }

    // Runs events until a timer armed now with the given delay has run, so that every timer
    // due before it has had its turn.
    static void runTimersDueWithin(std::chrono::milliseconds delay)
    {
        bool done = false;
        // The caller must pass a delay longer than those of the timers it tests, or this one may
        // run first and end the wait too early.
        const std::uint32_t sentinel = ThreadTimers::set(delay, kPrecise, [&] { done = true; });
        // Zero is the id of no timer. A fatal failure here leaves only this helper; the calling
        // test goes on.
        ASSERT_NE(sentinel, 0u);
        ASSERT_TRUE(platform::pumpUntil([&] { return done; }, kWindowTimersGenerous));
    }

    QObject window_;
    // Built from the address of window_, so it must stay declared after it; members are then
    // destroyed in reverse order, the handle first.
    platform::WindowHandle handle_{&window_};
    std::vector<std::string> runs_;
};

TEST_F(WindowTimersTest, KeyIsWindowAndIdAndArmingAgainReplaces)
{
    QObject other;
    const platform::WindowHandle otherHandle(&other);
    WindowTimers::set(handle_.value(), 5, 10ms, kPrecise, [&] { runs_.push_back("first"); });
    // Same window and same id, so this replaces the timer above, although that one was due
    // earlier. The next two differ in one half of the key each and must leave it alone.
    WindowTimers::set(handle_.value(), 5, 20ms, kPrecise, [&] { runs_.push_back("replacement"); });
    WindowTimers::set(otherHandle.value(), 5, 10ms, kPrecise, [&] { runs_.push_back("other window"); });
    WindowTimers::set(handle_.value(), 6, 10ms, kPrecise, [&] { runs_.push_back("other id"); });

    runTimersDueWithin(60ms);
    // The order in which the timers run is not part of the check, but a multiset still shows a
    // callback that ran twice.
    const std::multiset<std::string> ran(runs_.begin(), runs_.end());
    EXPECT_EQ(ran, (std::multiset<std::string>{"replacement", "other window", "other id"}));
    EXPECT_FALSE(WindowTimers::pending(handle_.value(), 5));
}

TEST_F(WindowTimersTest, KilledTimerDoesNotRun)
{
    WindowTimers::set(handle_.value(), 9, 10ms, kPrecise, [&] { runs_.push_back("killed"); });
    EXPECT_TRUE(WindowTimers::pending(handle_.value(), 9));
    EXPECT_TRUE(WindowTimers::kill(handle_.value(), 9));
    // The first kill removed the entry, so the result tells whether a timer was still pending.
    EXPECT_FALSE(WindowTimers::kill(handle_.value(), 9)) << "nothing left to kill";

    runTimersDueWithin(40ms);
    EXPECT_TRUE(runs_.empty());
}

TEST_F(WindowTimersTest, TimerOfADestroyedWindowDoesNotRun)
{
    // Only the number outlives the inner block. Arming with it afterwards addresses a window that
    // no longer exists, and the callback must stay silent.
    std::uint32_t number = 0;
    {
        QObject window;
        const platform::WindowHandle handle(&window);
        number = handle.value();
    }
    WindowTimers::set(number, 1, 5ms, kPrecise, [&] { runs_.push_back("gone"); });

    runTimersDueWithin(30ms);
    EXPECT_TRUE(runs_.empty());
}

TEST_F(WindowTimersTest, ThreadTimersHaveTheirOwnIdsAndRunOnce)
{
    const std::uint32_t first = ThreadTimers::set(10ms, kPrecise, [&] { runs_.push_back("first"); });
    const std::uint32_t second = ThreadTimers::set(10ms, kPrecise, [&] { runs_.push_back("second"); });
    const std::uint32_t killed = ThreadTimers::set(10ms, kPrecise, [&] { runs_.push_back("killed"); });
    // Uses window 0 and the id of a running thread timer. If both families shared one table, this
    // would replace "first" and one of the two texts would be missing below.
    WindowTimers::set(0, first, 10ms, kPrecise, [&] { runs_.push_back("same number"); });
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_TRUE(ThreadTimers::kill(killed));

    runTimersDueWithin(60ms);
    const std::multiset<std::string> ran(runs_.begin(), runs_.end());
    EXPECT_EQ(ran, (std::multiset<std::string>{"first", "second", "same number"}));
    // A timer that has run is no longer pending, so no kill is needed after it.
    EXPECT_FALSE(ThreadTimers::pending(first));
}

}  // namespace
