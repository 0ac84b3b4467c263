// Steps that the bridge posts together for the entries of many instruments, while the member a
// step calls lets events be handled as it waits for its link thread: each step runs once the
// one before it has returned, never inside its wait, in the order they came. The same holds for
// what the scheduler's own timers start at the planned ends: the stops, and the acquisitions
// started again.

#include "manager/scheduler/ScheduleGrid.h"
#include "manager/scheduler/steps/EndWatch.h"
#include "platform/sync/NestedWaits.h"
#include "platform/sync/PumpUntil.h"
#include "shared/ScheduleFlags.h"
#include "shared/ScheduleSteps.h"
#include "tests/manager/scheduler/StepsHarness.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace F = shared::ScheduleFlags;
using scheduler::ScheduleGrid;

constexpr int kInstruments = 12;
constexpr std::uint32_t kClockAndRecord = F::kByTime | F::kRecordOnInstrument | F::kSetClock;
// An entry's run: it begins an hour from the harness's start and lasts a minute.
constexpr auto kRunStart = 1h;
constexpr auto kRunLength = 60s;
const QString kSetClockTool = QStringLiteral("ID_SetClock");

class StepsOneAtATimeTest : public ::testing::Test {
protected:
    StepsOneAtATimeTest()
    {
        for (int i = 0; i < kInstruments; ++i) {
            const QString serial = QStringLiteral("QM3/%1        ").arg(3001 + i);
            windows_.push_back(&harness_.addWindow(serial));
            slots_.push_back(harness_.addEntry(kClockAndRecord, kRunStart, kRunLength.count(), serial));
            windows_.back()->engine.whileLinkWorks = [this, i] { waitForTheLink(i); };
        }
    }

    // As an engine member that needs the wire: it pumps events until its link thread answers,
    // and the answer comes after whatever was posted before it.
    void waitForTheLink(int instrument)
    {
        waited_.push_back(instrument);
        ++depth_;
        deepest_ = std::max(deepest_, depth_);
        bool answered = false;
        QMetaObject::invokeMethod(&harness_.area, [&answered] { answered = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(platform::pumpUntil([&answered] { return answered; }, 10s));
        --depth_;
    }

    // The bridge posts the step of every entry within a moment; each reaches the program
    // through the event loop, as the main window receives it.
    void postToEvery(std::int64_t step)
    {
        for (const int slot : slots_)
            QMetaObject::invokeMethod(
                &harness_.area, [this, step, slot] { harness_.port.handleScheduleStep(step, slot); }, Qt::QueuedConnection);
    }

    // Every instrument acquires as its run begins and records into its memory, so that the
    // run's end stops the acquisition and starts it again; the fleet's acquisition command waits
    // for its link thread as the engine's members do, and the acquisition ends with its stop or
    // only when the test says so.
    void beginRunsOnAcquiringInstruments(bool acquisitionEndsWithItsStop)
    {
        for (shelltest::FakeDeviceWindow* window : windows_)
            window->engine.isAcquiring = true;
        for (const int slot : slots_)
            harness_.handle(shared::WEPM_SCHEDULE_DURATION_TIME, slot);
        for (shelltest::FakeDeviceWindow* window : windows_) {
            window->engine.isSaving = true;
            window->engine.onZelvark = true;
        }
        harness_.fleet.observer = [this, acquisitionEndsWithItsStop](const QString& call) {
            for (int i = 0; i < kInstruments; ++i) {
                shelltest::FakeDeviceWindow& window = *windows_[static_cast<std::size_t>(i)];
                const bool start = call == QStringLiteral("setAcquisition(%1, 1)").arg(window.serial);
                if (!start && call != QStringLiteral("setAcquisition(%1, 0)").arg(window.serial))
                    continue;
                waitForTheLink(i);
                if (start || acquisitionEndsWithItsStop)
                    window.engine.isAcquiring = start;
            }
        };
        waited_.clear();
        deepest_ = 0;
    }

    std::size_t fleetCalls(bool start) const
    {
        return static_cast<std::size_t>(std::ranges::count_if(
            harness_.fleet.calls, [start](const auto& call) { return call.second == start; }));
    }

    scheduletest::StepsHarness harness_;
    std::vector<shelltest::FakeDeviceWindow*> windows_;
    std::vector<int> slots_;
    std::vector<int> waited_;
    int depth_ = 0;
    int deepest_ = 0;
};

TEST_F(StepsOneAtATimeTest, StepsPostedTogetherRunOneAfterAnotherInTheirOrder)
{
    struct Case {
        const char* name;
        std::int64_t step;
        // How the member the step calls is logged.
        QString member;
    };
    std::vector<int> inOrder(kInstruments);
    std::iota(inOrder.begin(), inOrder.end(), 0);
    for (const Case& c : {Case{"clock", shared::WEPM_SCHEDULE_SET_CLOCK, QStringLiteral("setLocalTime")},
             Case{"duration", shared::WEPM_SCHEDULE_DURATION_TIME, QStringLiteral("setDuration(")}}) {
        SCOPED_TRACE(c.name);
        waited_.clear();
        deepest_ = 0;
        harness_.windowCalls.clear();

        postToEvery(c.step);

        ASSERT_TRUE(platform::pumpUntil([this] { return waited_.size() == kInstruments && depth_ == 0; }, 10s))
            << waited_.size() << " steps ran";
        EXPECT_EQ(deepest_, 1) << "a step ran inside the wait of another";
        EXPECT_EQ(waited_, inOrder);
        EXPECT_EQ(std::ranges::count_if(harness_.windowCalls, [&c](const QString& call) { return call.startsWith(c.member); }),
            kInstruments);
    }
}

// Each clock step hands its entry's wait to its own window; the window's report lets it go on.
TEST_F(StepsOneAtATimeTest, ClockStepsPostedTogetherEachAwaitTheirWindow)
{
    postToEvery(shared::WEPM_SCHEDULE_SET_CLOCK);

    ASSERT_TRUE(platform::pumpUntil([this] { return waited_.size() == kInstruments && depth_ == 0; }, 10s));
    for (int i = 0; i < kInstruments; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(windows_[static_cast<std::size_t>(i)]->members().indexSchedule, slots_[static_cast<std::size_t>(i)]);
        EXPECT_FALSE(windows_[static_cast<std::size_t>(i)]->isToolEnabled(kSetClockTool));
    }
    for (int row = 1; row <= kInstruments; ++row)
        EXPECT_EQ(harness_.cell(row, ScheduleGrid::kStatusColumn), QStringLiteral("Set clock...")) << "row " << row;
}

// A step that arrives while code that received another event waits for work (an engine event's
// member, a command's) runs once that wait has returned; one that arrives while a box waits for
// the operator's answer runs at once, as a planned recording cannot wait for the operator.
TEST_F(StepsOneAtATimeTest, AStepArrivingInsideAWaitForWorkRunsOnceItHasReturned)
{
    struct Case {
        const char* name;
        // Receives an event and waits, the step posted meanwhile; true once the wait is over.
        std::function<void(const std::function<bool()>& stepRan)> wait;
        bool runsInside;
    };
    const Case cases[] = {
        {"a member waiting for its link thread",
            [](const std::function<bool()>&) {
                bool later = false;
                QTimer::singleShot(5 * platform::kPumpPollInterval, [&later] { later = true; });
                platform::pumpUntil([&later] { return later; }, 10s);
            },
            false},
        {"a box waiting for its answer",
            [](const std::function<bool()>& stepRan) {
                const platform::NestedWaits::Loop answer(platform::NestedWaits::For::Answer);
                QEventLoop box;
                QTimer look;
                look.callOnTimeout([&] {
                    if (stepRan())
                        box.quit();
                });
                look.start(platform::kPumpPollInterval);
                QTimer::singleShot(10s, &box, &QEventLoop::quit);
                box.exec();
            },
            true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        waited_.clear();
        std::optional<bool> ranInside;
        QMetaObject::invokeMethod(
            &harness_.area,
            [&] {
                postToEvery(shared::WEPM_SCHEDULE_DURATION_TIME);
                c.wait([this] { return !waited_.empty(); });
                ranInside = !waited_.empty();
            },
            Qt::QueuedConnection);

        ASSERT_TRUE(platform::pumpUntil([&] { return ranInside && waited_.size() == kInstruments && depth_ == 0; }, 10s));
        EXPECT_EQ(*ranInside, c.runsInside);
    }
}

// Every entry's stop comes in the same moment, each from its own timer; the acquisitions the
// stops end start again, at once or once a look finds them ended, those looks too in one moment.
class PlannedEndsInOneMomentTest : public StepsOneAtATimeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PlannedEndsInOneMomentTest, StopAndRestartOneAfterAnother)
{
    const bool acquisitionEndsWithItsStop = GetParam();
    beginRunsOnAcquiringInstruments(acquisitionEndsWithItsStop);
    // Each stop waits on its own timer for the planned end, a second ahead.
    harness_.base.clock.advance(kRunStart + kRunLength);
    for (const int slot : slots_)
        harness_.handle(shared::WEPM_SCHEDULE_STOP_ACQUIRE, slot);
    ASSERT_TRUE(harness_.fleet.calls.empty());

    harness_.base.clock.advance(2s);

    ASSERT_TRUE(platform::pumpUntil([this] { return fleetCalls(false) == kInstruments && depth_ == 0; }, 30s))
        << fleetCalls(false) << " stops ran";
    if (!acquisitionEndsWithItsStop) {
        for (shelltest::FakeDeviceWindow* window : windows_)
            window->engine.isAcquiring = false;
        harness_.base.clock.advance(scheduler::EndWatch::kLookEvery);
    }
    ASSERT_TRUE(platform::pumpUntil([this] { return fleetCalls(true) == kInstruments && depth_ == 0; }, 30s))
        << fleetCalls(true) << " acquisitions started again";
    EXPECT_EQ(deepest_, 1) << "a stop or a restart ran inside the wait of another";
    EXPECT_EQ(waited_.size(), 2U * kInstruments);
    EXPECT_TRUE(std::ranges::all_of(windows_, [](const auto* window) { return window->engine.isAcquiring; }));
    EXPECT_TRUE(harness_.base.log.lines.filter(QStringLiteral("left stopped")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Acquisition, PlannedEndsInOneMomentTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) {
        return info.param ? std::string("EndedWithItsStop") : std::string("EndedAfterItsStop");
    });

}  // namespace
