// Code that receives an event and pumps waits in that pump: what runs inside it runs inside a
// wait, and a watch's continuation waits until that pump has returned.

#include "platform/sync/ConditionWatch.h"
#include "platform/sync/NestedWaits.h"
#include "platform/sync/PumpUntil.h"

#include "tests/support/TestApplication.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

using platform::NestedWaits;
using namespace std::chrono_literals;

namespace {

constexpr auto kGenerous = 30s;

void queueOnGui(std::function<void()> fn)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

// A pump that returns once what was posted before it has run.
void pumpUntilPostedRan()
{
    bool ran = false;
    queueOnGui([&ran] { ran = true; });
    platform::pumpUntil([&ran] { return ran; }, kGenerous);
}

class NestedWaitsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zvtest::TestApplication::instance();
        QCoreApplication::processEvents();
    }
};

}  // namespace

TEST_F(NestedWaitsTest, OnlyWhatAPumpOfAReceiverRunsIsInsideAWait)
{
    struct Case {
        const char* where;
        std::function<void(std::function<void()> look)> run;
        bool inside;
    };
    const Case cases[] = {
        {"the test itself", [](auto look) { look(); }, false},
        {"a queued call of the test's own pump", [](auto look) { queueOnGui(look); }, false},
        {"a queued call inside a receiver's pumpUntil",
            [](auto look) {
                queueOnGui([look] {
                    queueOnGui(look);
                    pumpUntilPostedRan();
                });
            },
            true},
        {"a queued call inside a receiver's pumpOnce",
            [](auto look) {
                queueOnGui([look] {
                    queueOnGui(look);
                    platform::pumpOnce();
                });
            },
            true},
        {"a receiver after its pump returned",
            [](auto look) {
                queueOnGui([look] {
                    pumpUntilPostedRan();
                    look();
                });
            },
            false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        std::optional<bool> inside;
        c.run([&inside] { inside = NestedWaits::inside(); });
        ASSERT_TRUE(platform::pumpUntil([&inside] { return inside.has_value(); }, kGenerous));
        EXPECT_EQ(*inside, c.inside);
    }
    EXPECT_FALSE(NestedWaits::inside());
}

// A receiver starts a watch whose condition holds at once and then waits longer than the watch's
// first look; done runs only after the receiver's pump has returned, outside any wait.
TEST_F(NestedWaitsTest, AWatchEndsOnlyOnceTheWaitItCameDueInHasReturned)
{
    platform::ConditionWatch watch;
    bool receiverWaits = false;
    bool doneWhileReceiverWaited = false;
    std::optional<bool> doneInside;
    queueOnGui([&] {
        watch.start([] { return true; }, kGenerous, [&](bool held) {
            EXPECT_TRUE(held);
            doneWhileReceiverWaited = receiverWaits;
            doneInside = NestedWaits::inside();
        });
        receiverWaits = true;
        bool later = false;
        QTimer::singleShot(5 * platform::kPumpPollInterval, [&later] { later = true; });
        platform::pumpUntil([&later] { return later; }, kGenerous);
        receiverWaits = false;
    });
    ASSERT_TRUE(platform::pumpUntil([&] { return doneInside.has_value(); }, kGenerous));
    EXPECT_FALSE(doneWhileReceiverWaited);
    EXPECT_FALSE(*doneInside);
}
