// Windows whose instruments report that they acquire within a moment, each start of its live
// traces waiting for its link thread as the engine's does: no start runs inside another's wait,
// and every window shows live traces once they have run.

#include "iozelvark/CodeSets.h"
#include "platform/sync/PumpUntil.h"
#include "tests/manager/devicewindow/support/DeviceWindowHarness.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>

namespace devicewindowtest {
namespace {

using namespace std::chrono_literals;

constexpr std::int32_t kAcquiringReport = iozelvark::numberOf(iozelvark::LinkStatusCode::AcquiringNotSaving);
constexpr int kStartingWindows = 3;

class LiveTraceStartsTest : public ::testing::Test {
protected:
    LiveTraceStartsTest()
    {
        for (int i = 0; i < kStartingWindows; ++i) {
            auto& harness = *windows_.at(static_cast<std::size_t>(i));
            if (harness.open(0, QStringLiteral("SN%1").arg(i + 1)) != 0)
                ADD_FAILURE() << "window " << i << " did not bind";
            harness.engine().acquiringFlag = true;
            harness.engine().whileStartingTransmission = [this] { waitForTheLink(); };
        }
    }

    // The answer comes after whatever was posted before it.
    void waitForTheLink()
    {
        ++starts_;
        ++depth_;
        deepest_ = std::max(deepest_, depth_);
        bool answered = false;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&answered] { answered = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(platform::pumpUntil([&answered] { return answered; }, 10s));
        --depth_;
    }

    std::array<std::unique_ptr<DeviceWindowHarness>, kStartingWindows> windows_{std::make_unique<DeviceWindowHarness>(),
        std::make_unique<DeviceWindowHarness>(), std::make_unique<DeviceWindowHarness>()};
    int starts_ = 0;
    int depth_ = 0;
    int deepest_ = 0;
};

TEST_F(LiveTraceStartsTest, AStartThatComesInsideAnothersWaitRunsOnceItHasReturned)
{
    // Each report reaches its window through the event loop, as the engine posts it.
    for (const auto& harness : windows_)
        QMetaObject::invokeMethod(
            &harness->form(), [&form = harness->form()] { form.statusChange(kAcquiringReport, 0); }, Qt::QueuedConnection);

    ASSERT_TRUE(platform::pumpUntil([this] { return starts_ == kStartingWindows && depth_ == 0; }, 10s)) << starts_ << " started";
    EXPECT_EQ(deepest_, 1) << "a start ran inside the wait of another";
    for (const auto& harness : windows_)
        EXPECT_TRUE(harness->engine().transmittingFlag);
}

// A window whose instrument stopped acquiring, or whose live traces a recording into the
// instrument's memory took away, while another's start waited does not start them after it.
TEST_F(LiveTraceStartsTest, AStartNoLongerWantedOnceAnothersHasReturnedIsDropped)
{
    struct Case {
        const char* name;
        std::function<void(DeviceWindowHarness&)> meanwhile;
    };
    const Case cases[] = {
        {"acquisition ended", [](DeviceWindowHarness& late) { late.engine().acquiringFlag = false; }},
        {"live traces taken away",
            [](DeviceWindowHarness& late) { late.form().tools().tool(QStringLiteral("ID_ViewTraces")).setEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceWindowHarness& first = *windows_.front();
        DeviceWindowHarness& late = *windows_.back();
        starts_ = 0;
        late.engine().calls.clear();
        late.engine().acquiringFlag = true;
        first.engine().whileStartingTransmission = [&] {
            QMetaObject::invokeMethod(
                &late.form(), [&late, &c] {
                    late.form().statusChange(kAcquiringReport, 0);
                    c.meanwhile(late);
                },
                Qt::QueuedConnection);
            waitForTheLink();
        };
        QMetaObject::invokeMethod(&first.form(), [&first] { first.form().statusChange(kAcquiringReport, 0); }, Qt::QueuedConnection);

        ASSERT_TRUE(platform::pumpUntil([this] { return starts_ == 1 && depth_ == 0; }, 10s));
        // What the wait's end let through has run.
        bool after = false;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&after] { after = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(platform::pumpUntil([&after] { return after; }, 10s));
        EXPECT_FALSE(late.engine().calls.contains(QStringLiteral("transmittingToDisplay=True")));
    }
}

}  // namespace
}  // namespace devicewindowtest
