/*
 * Checks waiting for a condition on the GUI thread and on worker threads. On the GUI thread the
 * wait keeps running queued calls but holds mouse input back until the ordinary event loop runs,
 * which the tests stand in for with processEvents. A worker's wait has to be woken by a
 * notification from whichever thread changed the state. The fixture empties the event queue first,
 * so leftovers from an earlier test are not counted.
 */
#include "platform/sync/Event.h"
#include "platform/sync/PumpUntil.h"

#include "tests/support/TestApplication.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using platform::Event;
using platform::notifyWaiters;
using platform::pumpUntil;
using namespace std::chrono_literals;

namespace {

// An upper limit, not a delay: a wait ends as soon as its predicate holds, so the full time is
// spent only when a test fails.
constexpr auto kPumpGenerous = 30s;

class ClickCounter : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// postEvent takes ownership of the event, so it must be on the heap and must not be deleted here.
void postClick(QWidget* target)
{
    const QPointF at(5, 5);
    QCoreApplication::postEvent(target,
        new QMouseEvent(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
            Qt::NoModifier));
}

// Runs fn on the GUI thread from the event loop, as a worker's queued call does.
template <typename Fn>
void queueOnGui(Fn fn)
{
    // A queued connection runs fn later on the application object's thread, whichever thread calls
    // this. Whatever fn captures by reference must still exist at that point.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

class PumpUntilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zvtest::TestApplication::instance();
        QCoreApplication::processEvents();
    }
};

}  // namespace

TEST_F(PumpUntilTest, GuiPumpRunsAWorkersQueuedCallsButHoldsBackAClickUntilTheEventLoopRuns)
{
    constexpr int kCalls = 5;
    ClickCounter widget;
    widget.show();
    postClick(&widget);

    // callsRun is touched only on the GUI thread and can be a plain int. The worker reads
    // acknowledged, so that one is atomic, and notifyWaiters tells the worker to test its
    // predicate again.
    int callsRun = 0;
    std::atomic<int> acknowledged{0};
    std::atomic<bool> workerSawEveryCall{false};
    // Declared after everything it captures, so if the assertion below returns early, the jthread
    // is joined before those variables go away.
    std::jthread worker([&] {
        for (int i = 0; i < kCalls; ++i) {
            queueOnGui([&] {
                acknowledged = ++callsRun;
                notifyWaiters();
            });
        }
        workerSawEveryCall = pumpUntil([&] { return acknowledged == kCalls; }, kPumpGenerous);
    });

    ASSERT_TRUE(pumpUntil([&] { return callsRun == kCalls; }, kPumpGenerous));
    EXPECT_EQ(widget.presses, 0);
    // The worker stores its result only after its own wait has ended, so the result can be read
    // reliably only after the join.
    worker.join();
    EXPECT_TRUE(workerSawEveryCall);

    // Outside pumpUntil the held click is delivered, which shows it was delayed and not discarded.
    QCoreApplication::processEvents();
    EXPECT_EQ(widget.presses, 1);
}

// The first queued call posts a click and runs an inner pump to its end, then queues a look at the
// counter. That look runs in the outer pump, so it would see a press if the end of the inner pump
// had released the held click. The starting value of -1 tells a look that never happened from a
// count of 0.
TEST_F(PumpUntilTest, NestedPumpLeavesHeldInputToTheOutermost)
{
    ClickCounter widget;
    widget.show();
    bool innerDone = false;
    bool outerDone = false;
    int pressesAfterInner = -1;
    queueOnGui([&] {
        postClick(&widget);
        queueOnGui([&] { innerDone = true; });
        pumpUntil([&] { return innerDone; }, kPumpGenerous);
        queueOnGui([&] {
            pressesAfterInner = widget.presses;
            outerDone = true;
        });
    });

    ASSERT_TRUE(pumpUntil([&] { return outerDone; }, kPumpGenerous));
    EXPECT_EQ(pressesAfterInner, 0);
    EXPECT_EQ(widget.presses, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(widget.presses, 1);
}

TEST_F(PumpUntilTest, HeldClickForAWidgetDestroyedMeanwhileIsDropped)
{
    auto widget = std::make_unique<ClickCounter>();
    widget->show();
    postClick(widget.get());
    // Destroys the widget from inside the pump, while its click is still held back.
    queueOnGui([&] { widget.reset(); });

    ASSERT_TRUE(pumpUntil([&] { return widget == nullptr; }, kPumpGenerous));
    // There is no expectation to state: the test passes if this call returns without delivering
    // the click to the destroyed widget.
    QCoreApplication::processEvents();
}

TEST_F(PumpUntilTest, GuiPumpTimesOutWhenThePredicateNeverHolds)
{
    int callsRun = 0;
    queueOnGui([&] { ++callsRun; });
    EXPECT_FALSE(pumpUntil([] { return false; }, 50ms));
    EXPECT_EQ(callsRun, 1);
}

// A thread that gets the processor only after its deadline (a loaded machine) still runs what
// was posted before it pumped.
TEST_F(PumpUntilTest, GuiPumpWithNoTimeLeftStillRunsWhatWasPosted)
{
    int callsRun = 0;
    queueOnGui([&] { ++callsRun; });
    EXPECT_FALSE(pumpUntil([] { return false; }, 0ms));
    EXPECT_EQ(callsRun, 1);
}

TEST_F(PumpUntilTest, GuiPumpWakesForAnEventSetByAWorker)
{
    Event ready(Event::Reset::Auto);
    // The worker only sets the event and does not call notifyWaiters, so setting it must be enough
    // to end the GUI wait.
    std::jthread worker([&] { ready.set(); });
    EXPECT_TRUE(pumpUntil([&] { return ready.tryWait(); }, kPumpGenerous));
}

// The two threads start in no fixed order, so the change may come before or during the wait, and
// both must end it. The state is stored before the notification, so a woken waiter finds the new
// value.
TEST_F(PumpUntilTest, WorkerWaitEndsWhenAnotherThreadChangesStateAndNotifies)
{
    std::atomic<bool> state{false};
    std::atomic<bool> held{false};
    std::jthread waiter([&] { held = pumpUntil([&] { return state.load(); }, kPumpGenerous); });
    std::jthread changer([&] {
        state = true;
        notifyWaiters();
    });
    waiter.join();
    EXPECT_TRUE(held);
}

TEST_F(PumpUntilTest, WorkerWaitTimesOutWhenThePredicateNeverHolds)
{
    // Starts as true, so reading false afterwards proves that the wait returned and stored its
    // result.
    std::atomic<bool> held{true};
    std::jthread waiter([&] { held = pumpUntil([] { return false; }, 50ms); });
    waiter.join();
    EXPECT_FALSE(held);
}

TEST_F(PumpUntilTest, PredicateAlreadyTrueNeedsNoTime)
{
    EXPECT_TRUE(pumpUntil([] { return true; }, 0ms));
    std::atomic<bool> held{false};
    // The temporary jthread is joined at once, which repeats the check on a worker thread before
    // held is read.
    std::jthread([&] { held = pumpUntil([] { return true; }, 0ms); }).join();
    EXPECT_TRUE(held);
}

TEST_F(PumpUntilTest, OnePassRunsWhatIsPostedButHoldsBackAClick)
{
    ClickCounter widget;
    widget.show();
    postClick(&widget);
    int callsRun = 0;
    queueOnGui([&] { ++callsRun; });
    queueOnGui([&] { ++callsRun; });

    platform::pumpOnce();

    EXPECT_EQ(callsRun, 2);
    EXPECT_EQ(widget.presses, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(widget.presses, 1);
}
