// Steps that the bridge posts together for the entries of many instruments, while the member a
// step calls lets events be handled as it waits for its link thread: each step runs once the
// one before it has returned, never inside its wait, in the order they came.

#include "manager/scheduler/ScheduleGrid.h"
#include "platform/sync/PumpUntil.h"
#include "shared/ScheduleFlags.h"
#include "shared/ScheduleSteps.h"
#include "tests/manager/scheduler/StepsHarness.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace F = shared::ScheduleFlags;
using scheduler::ScheduleGrid;

constexpr int kInstruments = 12;
constexpr std::uint32_t kClockAndRecord = F::kByTime | F::kRecordOnInstrument | F::kSetClock;
const QString kSetClockTool = QStringLiteral("ID_SetClock");

class StepsOneAtATimeTest : public ::testing::Test {
protected:
    StepsOneAtATimeTest()
    {
        for (int i = 0; i < kInstruments; ++i) {
            const QString serial = QStringLiteral("QM3/%1        ").arg(3001 + i);
            windows_.push_back(&harness_.addWindow(serial));
            slots_.push_back(harness_.addEntry(kClockAndRecord, 1h, 60, serial));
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

}  // namespace
