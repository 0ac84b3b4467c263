/*
 * Checks the event's two modes with threads that really block on it. An auto-reset event is used
 * up by the wait that passes, a manual one stays set until reset() is called. Waiters counts the
 * threads that got through, and the tests pump until that count is reached instead of sleeping for
 * a fixed time.
 */
#include "platform/sync/Event.h"
#include "platform/sync/PumpUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using platform::Event;
using platform::pumpUntil;
using namespace std::chrono_literals;

namespace {

// An upper bound for slow machines; a passing test goes on as soon as its condition holds.
constexpr auto kGenerous = 30s;

struct Waiters {
    // Declared before the threads, so it is destroyed after they have been joined; they write to
    // it until they end.
    std::atomic<int> through{0};
    std::vector<std::jthread> threads;

    Waiters(Event& event, int count)
    {
        for (int i = 0; i < count; ++i) {
            threads.emplace_back([&] {
                if (event.waitFor(kGenerous))
                    ++through;
                // Comes after the count is raised, so a test thread woken by it finds the new
                // value.
                platform::notifyWaiters();
            });
        }
    }
};

}  // namespace

TEST(Event, AutoResetLetsOneWaiterThroughPerSet)
{
    Event event(Event::Reset::Auto);
    Waiters waiters(event, 2);

    event.set();
    ASSERT_TRUE(pumpUntil([&] { return waiters.through == 1; }, kGenerous));
    EXPECT_FALSE(event.tryWait()) << "the waiter that went through must have reset the event";

    event.set();
    ASSERT_TRUE(pumpUntil([&] { return waiters.through == 2; }, kGenerous));
}

TEST(Event, ManualResetLetsEveryWaiterThroughUntilReset)
{
    Event event(Event::Reset::Manual);
    Waiters waiters(event, 3);

    event.set();
    ASSERT_TRUE(pumpUntil([&] { return waiters.through == 3; }, kGenerous));
    // Two waits in a row pass, as neither uses up a manual event.
    EXPECT_TRUE(event.waitFor(0ms));
    EXPECT_TRUE(event.tryWait());

    event.reset();
    EXPECT_FALSE(event.tryWait());
    EXPECT_FALSE(event.waitFor(10ms));
}

TEST(Event, SetWithoutWaitersIsKeptForTheNextWait)
{
    struct Case {
        Event::Reset mode;
        bool setAfterFirstWait;
    };
    // The flag is what a second look finds after one successful wait: an auto event is spent, a
    // manual one still set.
    const Case cases[] = {{Event::Reset::Auto, false}, {Event::Reset::Manual, true}};
    for (const Case& c : cases) {
        Event event(c.mode);
        event.set();
        EXPECT_TRUE(event.waitFor(kGenerous));
        EXPECT_EQ(event.tryWait(), c.setAfterFirstWait);
    }
}

TEST(Event, InitiallySetEventPassesAtOnce)
{
    Event event(Event::Reset::Auto, true);
    event.wait();
    EXPECT_FALSE(event.tryWait());
}

TEST(Event, WaitForTimesOutWhenNeverSet)
{
    Event event(Event::Reset::Manual);
    EXPECT_FALSE(event.waitFor(20ms));
}
