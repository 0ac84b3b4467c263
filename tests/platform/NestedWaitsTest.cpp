// Code that receives an event and pumps waits in that pump: what runs inside it runs inside a
// wait, and a watch's continuation waits until that pump has returned. A box waiting for the
// operator's answer is a wait too, but no wait for work.

#include "platform/sync/ConditionWatch.h"
#include "platform/sync/NestedWaits.h"
#include "platform/sync/PumpUntil.h"

#include "tests/support/TestApplication.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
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
        bool forWork;
    };
    const Case cases[] = {
        {"the test itself", [](auto look) { look(); }, false, false},
        {"a queued call of the test's own pump", [](auto look) { queueOnGui(look); }, false, false},
        {"a queued call inside a receiver's pumpUntil",
            [](auto look) {
                queueOnGui([look] {
                    queueOnGui(look);
                    pumpUntilPostedRan();
                });
            },
            true, true},
        {"a queued call inside a receiver's pumpOnce",
            [](auto look) {
                queueOnGui([look] {
                    queueOnGui(look);
                    platform::pumpOnce();
                });
            },
            true, true},
        {"a queued call inside a receiver's box waiting for its answer",
            [](auto look) {
                queueOnGui([look] {
                    const NestedWaits::Loop answer(NestedWaits::For::Answer);
                    QEventLoop box;
                    queueOnGui([look, &box] {
                        look();
                        box.quit();
                    });
                    box.exec();
                });
            },
            true, false},
        {"a receiver after its pump returned",
            [](auto look) {
                queueOnGui([look] {
                    pumpUntilPostedRan();
                    look();
                });
            },
            false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        std::optional<bool> inside;
        bool forWork = false;
        c.run([&inside, &forWork] {
            inside = NestedWaits::inside();
            forWork = NestedWaits::insideWorkWait();
        });
        ASSERT_TRUE(platform::pumpUntil([&inside] { return inside.has_value(); }, kGenerous));
        EXPECT_EQ(*inside, c.inside);
        EXPECT_EQ(forWork, c.forWork);
    }
    EXPECT_FALSE(NestedWaits::inside());
    EXPECT_FALSE(NestedWaits::insideWorkWait());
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

// Asked for inside a wait nested in another, what waits for the waits for work runs once the
// outermost has returned, and once the receiver that waited has returned, since it waits again
// before it returns; only while its receiver lives; asked for outside any, it runs from the
// event loop all the same.
TEST_F(NestedWaitsTest, WhatWaitsForTheWaitsForWorkRunsOnceTheOutermostHasReturned)
{
    struct Case {
        const char* name;
        bool askedInsideWaits;
        bool receiverGone;
    };
    for (const Case& c : {Case{"inside nested waits", true, false}, Case{"outside any wait", false, false},
             Case{"receiver gone", true, true}}) {
        SCOPED_TRACE(c.name);
        auto receiver = std::make_unique<QObject>();
        int runs = 0;
        std::optional<bool> ranInside;
        bool outerReturned = false;
        bool ranBeforeOuterReturned = false;
        const auto ask = [&] {
            NestedWaits::whenWorkWaitsEnd(*receiver, [&] {
                ++runs;
                ranInside = NestedWaits::insideWorkWait();
                ranBeforeOuterReturned = !outerReturned;
            });
        };
        if (c.askedInsideWaits) {
            queueOnGui([&] {
                queueOnGui([&] {
                    ask();
                    pumpUntilPostedRan();
                });
                pumpUntilPostedRan();
                pumpUntilPostedRan();
                if (c.receiverGone)
                    receiver.reset();
                outerReturned = true;
            });
        } else {
            outerReturned = true;
            ask();
        }
        ASSERT_TRUE(platform::pumpUntil([&] { return outerReturned; }, kGenerous));
        // Posted events keep their order: what was posted as the outermost wait returned has run.
        pumpUntilPostedRan();
        EXPECT_EQ(runs, c.receiverGone ? 0 : 1);
        if (runs > 0) {
            EXPECT_FALSE(*ranInside);
            EXPECT_FALSE(ranBeforeOuterReturned);
        }
    }
}
