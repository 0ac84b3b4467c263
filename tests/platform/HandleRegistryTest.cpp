/*
 * Checks how HandleRegistry maps 32-bit handles to QObjects and delivers posted messages to them
 * through Qt's event queue. A HandleOwner registers itself and records what arrives; a test posts
 * to its handle, pumps events with pumpUntil until the count is right, then inspects the records.
 * Delivery happens on the thread the receiver lives in, whichever thread posted. Once a
 * registration ends, posting to its handle returns false.
 */
#include "platform/messages/HandleRegistry.h"
#include "platform/messages/WindowHandle.h"
#include "platform/sync/PumpUntil.h"

#include "MessageRecorder.h"
#include "tests/support/TestApplication.h"

#include <QApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using platform::HandleRegistry;
using platform::pumpUntil;
using platform::WindowHandle;
using namespace std::chrono_literals;

namespace {

// The limit given to each pumpUntil in these tests; a condition still unmet by then fails the
// test.
constexpr auto kRegistryGenerous = 30s;

class HandleRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { zvtest::TestApplication::instance(); }
};

// A receiver that owns its registration, the way controls and windows hold theirs.
class HandleOwner : public MessageRecorder {
public:
    std::uint32_t handle() const { return windowHandle_.value(); }

private:
    // Destroyed before the MessageRecorder base, so the registration ends while the recorder's
    // mutex and list still exist.
    WindowHandle windowHandle_{this};
};

}  // namespace

TEST_F(HandleRegistryTest, HandlesAreNonZeroAndNeverReused)
{
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 50; ++i) {
        // Dies at the end of each round, so its handle is free again before the next registration;
        // a registry that recycled handles would be caught by the set.
        const HandleOwner owner;
        EXPECT_NE(owner.handle(), 0u);
        EXPECT_TRUE(seen.insert(owner.handle()).second) << "handle " << owner.handle() << " given out twice";
    }
}

TEST_F(HandleRegistryTest, MessageArrivesWithItsFullPayload)
{
    const HandleOwner owner;
    // Needs more than 32 bits: a cut payload would arrive as 0x9ABCDEF0. The -7 checks that the
    // sign survives as well.
    constexpr std::int64_t kPointerSized = 0x1234'5678'9ABC'DEF0;
    ASSERT_TRUE(HandleRegistry::postMessage(owner.handle(), 0xC0DE, kPointerSized, -7));
    ASSERT_TRUE(pumpUntil([&] { return owner.count() == 1; }, kRegistryGenerous));

    const auto received = owner.received().front();
    EXPECT_EQ(received.message, 0xC0DEu);
    EXPECT_EQ(received.wParam, kPointerSized);
    EXPECT_EQ(received.lParam, -7);
    EXPECT_EQ(received.thread, QThread::currentThread());
}

TEST_F(HandleRegistryTest, MessagesFromTwoThreadsArriveOnTheGuiThreadInPostingOrder)
{
    constexpr int kPerThread = 300;
    const HandleOwner owner;
    // Refusals are counted here and checked on the test thread once both posters have finished.
    std::atomic<int> refused{0};
    {
        // Leaving this scope joins both posters. The GUI thread is blocked meanwhile, so the 600
        // messages are queued before the first is delivered.
        std::vector<std::jthread> posters;
        for (int sender = 0; sender < 2; ++sender) {
            posters.emplace_back([&, sender] {
                for (int sequence = 0; sequence < kPerThread; ++sequence) {
                    if (!HandleRegistry::postMessage(owner.handle(), 0x400, sender, sequence))
                        ++refused;
                }
            });
        }
    }
    ASSERT_EQ(refused, 0);
    ASSERT_TRUE(pumpUntil([&] { return owner.count() == 2 * kPerThread; }, kRegistryGenerous));

    // The next sequence number expected from each sender. The two senders may interleave freely,
    // as in 0:0, 1:0, 1:1, 0:1, but each one's own numbers must rise without gaps.
    std::vector<std::int64_t> nextSequence(2, 0);
    for (const auto& message : owner.received()) {
        ASSERT_EQ(message.thread, QThread::currentThread());
        ASSERT_TRUE(message.wParam == 0 || message.wParam == 1);
        EXPECT_EQ(message.lParam, nextSequence[message.wParam]++) << "from sender " << message.wParam;
    }
}

TEST_F(HandleRegistryTest, MessageArrivesOnTheThreadTheReceiverLivesIn)
{
    QThread worker;
    worker.start();
    auto owner = std::make_unique<HandleOwner>();
    // Done before the post, so the event goes to the worker's queue while this thread only polls
    // the locked count.
    owner->moveToThread(&worker);

    ASSERT_TRUE(HandleRegistry::postMessage(owner->handle(), 1, 2, 3));
    ASSERT_TRUE(pumpUntil([&] { return owner->count() == 1; }, kRegistryGenerous));
    EXPECT_EQ(owner->received().front().thread, &worker);

    // The worker's loop must have ended before owner is destroyed on this thread, or an event
    // could be delivered during the destruction.
    worker.quit();
    worker.wait();
}

TEST_F(HandleRegistryTest, PostToAHandleWithoutReceiverIsRefusedWithoutEffect)
{
    HandleOwner stillAlive;
    // A second handle for an object that already has one. Handles belong to registrations, so
    // removing this one must leave the owner's own handle working, which the marker below relies
    // on.
    const std::uint32_t unregistered = HandleRegistry::registerObject(&stillAlive);
    HandleRegistry::unregisterHandle(unregistered);
    std::uint32_t ofDestroyedObject = 0;
    {
        QObject gone;
        // Not unregistered by hand: the object's destruction alone must end the registration.
        ofDestroyedObject = HandleRegistry::registerObject(&gone);
    }
    std::uint32_t ofGoneWindowHandle = 0;
    {
        const WindowHandle gone(&stillAlive);
        ofGoneWindowHandle = gone.value();
    }
    const std::uint32_t refusedHandles[] = {
        0,
        unregistered,
        ofDestroyedObject,
        ofGoneWindowHandle,
        std::numeric_limits<std::uint32_t>::max(),
    };
    for (const std::uint32_t handle : refusedHandles) {
        EXPECT_FALSE(HandleRegistry::isRegistered(handle)) << handle;
        EXPECT_FALSE(HandleRegistry::postMessage(handle, 1, 0, 0)) << handle;
    }

    // A marker posted last through the live handle proves the refused posts left nothing queued.
    ASSERT_TRUE(HandleRegistry::postMessage(stillAlive.handle(), 2, 0, 0));
    ASSERT_TRUE(pumpUntil([&] { return stillAlive.count() == 1; }, kRegistryGenerous));
    // The refused posts carried message 1, so one that had slipped through would stand at the
    // front instead of the marker.
    EXPECT_EQ(stillAlive.received().front().message, 2u);
}

TEST_F(HandleRegistryTest, NullObjectGetsNoHandle)
{
    EXPECT_EQ(HandleRegistry::registerObject(nullptr), 0u);
}

TEST_F(HandleRegistryTest, PostsRacingTheReceiversDestructionAreDeliveredOrRefused)
{
    auto owner = std::make_unique<HandleOwner>();
    const std::uint32_t handle = owner->handle();
    std::atomic<int> accepted{0};
    std::jthread poster([&] {
        // Runs until a post is refused, so the thread ends only once the registration is gone; the
        // reset below has to come before the join.
        while (HandleRegistry::postMessage(handle, 1, 0, 0)) {
            ++accepted;
            std::this_thread::sleep_for(50us);  // keeps the queue short; the race is the point
        }
    });

    // Waits for 100 deliveries so that the destruction falls while the poster is in full run.
    ASSERT_TRUE(pumpUntil([&] { return owner->count() >= 100; }, kRegistryGenerous));
    owner.reset();
    poster.join();
    // Gives an event left over for the destroyed receiver the chance to surface here, inside the
    // test.
    QCoreApplication::processEvents();

    EXPECT_FALSE(HandleRegistry::isRegistered(handle));
    EXPECT_GE(accepted, 100);
}
