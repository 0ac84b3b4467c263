// A planned recording run by the bridge's scheduler in virtual time, in the program started as
// main starts it, offscreen, on the real bridge and one simulated instrument: the device window,
// its engine and the instrument run in real time; the scheduler's clock moves a second at a
// time, and each wait for the program's report runs in real time until the report has come.

#include "tests/manager/e2e/ProgramTestSupport.h"
#include "tests/manager/e2e/VirtualScheduleBridge.h"

#include "manager/fleet/grid/Grid.h"
#include "manager/fleet/list/DeviceList.h"
#include "manager/fleet/list/FormLink.h"
#include "manager/program/ProgramWiring.h"
#include "manager/scheduler/FormSchedule.h"
#include "manager/scheduler/ModuleSchedule.h"
#include "manager/scheduler/ProgramSchedule.h"
#include "manager/scheduler/ScheduleGrid.h"
#include "manager/shell/windows/WindowLookup.h"
#include "platform/sync/PumpUntil.h"
#include "platform/time/ManualClock.h"
#include "platform/timers/TimerHost.h"
#include "shared/DevicesInfoLink.h"
#include "shared/ScheduleSteps.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace {

using namespace e2etest;
using namespace std::chrono_literals;
using scheduler::ScheduleGrid;

// The flags the entry panel gives a new entry.
constexpr std::uint32_t kVirtualPanelDefaults = 0x20362;
constexpr double kVirtualDurationSeconds = 120;
constexpr std::int64_t kVirtualLeadMs = 60'000;

struct VirtualStepAt {
    std::int64_t fromStartMs;
    std::uint32_t step;
    friend bool operator==(const VirtualStepAt&, const VirtualStepAt&) = default;
};

void PrintTo(const VirtualStepAt& step, std::ostream* out)
{
    *out << "{step " << step.step << " at " << step.fromStartMs << " ms}";
}

// Whole seconds, so that a start in whole seconds lies a whole number of seconds ahead.
std::chrono::system_clock::time_point virtualStartSecond()
{
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

class ScheduleVirtualTimeEndToEndTest : public ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        ProgramFixture::SetUpTestSuite();
        useInstruments("nodes = 1\n");
    }

    void SetUp() override
    {
        productionSchedule_ = true;
        QDir(manager::ProgramWiring::baseFolder() + QStringLiteral("Schedules/")).removeRecursively();
        program_ = std::make_unique<manager::ManagerProgram>(QStringList{QStringLiteral("/nopresentation")}, nullptr,
            shortTiming(), manager::ProgramSubstitutes{&clock_, &bridge_, &scheduleTimers_});
        context().setOnShutdown({});
        context().messages().setDefaultLanguage();
        ASSERT_EQ(program_->start(), shell::Startup::Outcome::Running);
        closeFirstRunBox();
        main().resize(1400, 900);
        bridge_.setTarget(&main());
        bridge_.setSettle([this] { settle(); });
    }

    scheduler::ProgramSchedule& schedule() { return program_->wiring().schedule(); }
    QString status() { return schedule().form()->MSFlexGridSchedule.TextMatrix(1, ScheduleGrid::kStatusColumn); }

    // The instrument as the device list holds it, once listed.
    QString listedSerial()
    {
        shared::DevicesInfoLink record{};
        EXPECT_TRUE(platform::pumpUntil(
            [&] {
                bridge_.getDevicesInfoLink(record);
                return record.count == 1 && program_->wiring().deviceList().getIndexFromLink(
                                                 shell::WindowLookup::listedSerial(record, 0)) == 1;
            },
            kGenerous));
        return shell::WindowLookup::listedSerial(record, 0);
    }

    // The posted steps reach the program; a chain that waits for the program's report (no timer
    // armed) waits in real time until the report has come.
    void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const auto awaiting = [this] {
            return bridge_.scheduler().scheduleCount() > 0 && !bridge_.timers().untilNext();
        };
        if (awaiting()) {
            EXPECT_TRUE(platform::pumpUntil([&] { return !awaiting(); }, kGenerous)) << "no report came";
        }
        noteStatus();
    }

    void noteStatus()
    {
        const std::size_t count = bridge_.posted().size();
        if (count == seenSteps_)
            return;
        seenSteps_ = count;
        const std::uint32_t step = bridge_.posted().back().step;
        statuses_.append(schedule().form()->MSFlexGridSchedule.Rows() > 1 ? status() : QStringLiteral("(no row)"));
        saveGrab(main(), QStringLiteral("schedule-virtual-step-%1-%2").arg(count).arg(step));
    }

    // Virtual time a second at a time until the entry is gone.
    void runUntilRemoved(std::int64_t limitSeconds)
    {
        for (std::int64_t second = 0; second < limitSeconds && bridge_.scheduler().scheduleCount() > 0; ++second) {
            bridge_.timers().advance(1s);
            settle();
        }
    }

    std::vector<VirtualStepAt> stepsFrom(std::int64_t startMs) const
    {
        std::vector<VirtualStepAt> steps;
        for (const VirtualScheduleBridge::Posted& posted : bridge_.posted())
            steps.push_back({posted.atMs - startMs, posted.step});
        return steps;
    }

    platform::ManualClock clock_{virtualStartSecond()};
    platform::TimerHost scheduleTimers_{clock_, 1ms};
    VirtualScheduleBridge bridge_{clock_};
    QStringList statuses_;
    std::size_t seenSteps_ = 0;
};

TEST_F(ScheduleVirtualTimeEndToEndTest, PlannedRecordingRunsItsStepsInOrder)
{
    const QString serial = listedSerial();
    zvtest::Simulator simulator(qgetenv("ZELVARK_D2XX").toStdString());
    ASSERT_EQ(deviceWindowOf(main(), serial.trimmed()), nullptr);

    scheduler::ScheduleEntry entry;
    entry.flags = kVirtualPanelDefaults;
    entry.serial = serial;
    entry.start = bridge_.scheduler().addSecond(kVirtualLeadMs / 1000);
    entry.duration = kVirtualDurationSeconds;
    const std::int64_t startMs = bridge_.nowMs() + kVirtualLeadMs;
    ASSERT_TRUE(schedule().module()->addNewSchedule(entry));
    const QString file = manager::ProgramWiring::baseFolder() + QStringLiteral("Schedules/") + entry.fileName;
    ASSERT_TRUE(QFileInfo::exists(file));
    settle();

    // Up to the clock setting, then on to the end.
    for (std::int64_t second = 0; second < 50 && bridge_.posted().size() < 3; ++second) {
        bridge_.timers().advance(1s);
        settle();
    }
    ASSERT_NE(deviceWindowOf(main(), serial.trimmed()), nullptr);
    EXPECT_EQ(program_->wiring().deviceList().form().MSHFlexGridLink.TextMatrix(1, fleet::FormLink::kSelColumn).isEmpty(),
        false);
    EXPECT_FALSE(simulator.clock(0).empty()) << "the instrument's clock was set";
    runUntilRemoved(200);

    const std::vector<VirtualStepAt> expected{{-60'000, shared::WEPM_SCHEDULE_READY}, {-15'000, shared::WEPM_SCHEDULE_OPEN},
        {-13'000, shared::WEPM_SCHEDULE_SET_CLOCK}, {-10'000, shared::WEPM_SCHEDULE_DURATION_TIME},
        {-10'000, shared::WEPM_SCHEDULE_EXPORT_TRACE}, {-10'000, shared::WEPM_SCHEDULE_START_ACQUIRE},
        {-5'000, shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK_AND_FILE}, {118'000, shared::WEPM_SCHEDULE_STOP_ACQUIRE},
        {121'000, shared::WEPM_SCHEDULE_DELETE}};
    EXPECT_EQ(stepsFrom(startMs), expected);
    EXPECT_EQ(statuses_,
        (QStringList{QStringLiteral("Ready to start..."), QStringLiteral("Opening ..."), QStringLiteral("Set clock..."),
            QStringLiteral("Start acquiring ..."), QStringLiteral("Saving on Zelvark & file..."),
            QStringLiteral("Stopped acquiring ..."), QStringLiteral("(no row)")}));
    EXPECT_EQ(schedule().form()->MSFlexGridSchedule.Rows(), 1);
    EXPECT_FALSE(QFileInfo::exists(file));

    // The instrument's clock was set before its acquisition started.
    const std::string wire = simulator.wireLog(0);
    const std::size_t clockSet = wire.find("clock set to");
    const std::size_t acquireStarted = wire.find("rx frame 10,1");
    ASSERT_NE(clockSet, std::string::npos);
    ASSERT_NE(acquireStarted, std::string::npos) << wire;
    EXPECT_LT(clockSet, acquireStarted);
}

}  // namespace
