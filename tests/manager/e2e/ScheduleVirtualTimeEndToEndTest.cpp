// A recording planned in the scheduler window and run by the bridge's scheduler in virtual
// time, in the program started as main starts it, offscreen, on the real bridge and one
// simulated instrument: the device window, its engine and the instrument run in real time; the
// scheduler's clock moves a second at a time, and each wait for the program's report or for
// what a step has the instrument do runs in real time until it has come.

#include "tests/engine/recording/TraceContent.h"
#include "tests/manager/e2e/SchedulerWindowFixture.h"
#include "tests/manager/e2e/VirtualScheduleBridge.h"
#include "tests/support/RampSignal.h"

#include "manager/fleet/list/DeviceList.h"
#include "manager/fleet/list/FormLink.h"
#include "manager/scheduler/ModuleSchedule.h"
#include "manager/scheduler/ScheduleGrid.h"
#include "manager/shell/windows/WindowLookup.h"
#include "platform/time/ManualClock.h"
#include "platform/timers/TimerHost.h"
#include "shared/DevicesInfoLink.h"
#include "shared/ScheduleSteps.h"

#include <QDirIterator>
#include <QFileInfo>

#include <vector>

namespace {

using namespace e2etest;
using namespace std::chrono_literals;
using scheduler::ScheduleGrid;

// The flags the entry panel gives a new entry.
constexpr std::uint32_t kVirtualPanelDefaults = 0x20362;
constexpr auto kTraceHeaderBytes = static_cast<std::int64_t>(iozelvark::protocol::HeaderImage::kSize);
// The frames after which the instrument's ramp starts again.
constexpr std::int64_t kRampFrames = 2048;
// "Now + 1'".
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

class ScheduleVirtualTimeEndToEndTest : public SchedulerWindowFixture {
protected:
    static void SetUpTestSuite()
    {
        ProgramFixture::SetUpTestSuite();
        // The ramp, whose samples tell which frame they are.
        useInstruments(QByteArray("nodes = 1\n") + zvtest::kRampSignal);
    }

    void SetUp() override
    {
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

    QString status() { return grid().TextMatrix(1, ScheduleGrid::kStatusColumn); }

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
        awaitInstrument();
        noteStatus();
    }

    // A virtual second passes in far less real time: before it moves on, the instrument has
    // done what the steps posted so far ask of it, as it has in the seconds between them.
    void awaitInstrument()
    {
        for (; stepsAwaited_ < bridge_.posted().size(); ++stepsAwaited_) {
            const std::uint32_t step = bridge_.posted()[stepsAwaited_].step;
            if (const std::function<bool()> done = instrumentDone(step)) {
                EXPECT_TRUE(platform::pumpUntil(done, kGenerous)) << "step " << step;
            }
        }
    }

    // The window offers "Save" once it acquires; the recording holds samples; the recording's
    // file is finished once the acquisition has ended, which the stop step leaves to the planned
    // end, before the entry goes.
    std::function<bool()> instrumentDone(std::uint32_t step)
    {
        switch (step) {
        case shared::WEPM_SCHEDULE_START_ACQUIRE:
            return [this] { return saveOffered(); };
        case shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK_AND_FILE:
            return [this] { return recordedBytes() > kTraceHeaderBytes; };
        case shared::WEPM_SCHEDULE_DELETE:
            return [this] { return recordingFinished(); };
        default:
            return {};
        }
    }

    bool saveOffered()
    {
        devicewindow::FormPlotter* window = deviceWindowOf(main(), serial_.trimmed());
        return window && window->tools().tool(QStringLiteral("ID_Save")).isEnabled();
    }

    // The recordings under the program's data folder.
    QStringList traceFiles()
    {
        QStringList files;
        QDirIterator found(context().settings().tracePath.folder, {QStringLiteral("*.trc")}, QDir::Files,
            QDirIterator::Subdirectories);
        while (found.hasNext())
            files.append(found.next());
        return files;
    }

    bool recordingFinished()
    {
        const QStringList files = traceFiles();
        return files.size() == 1 && zvtest::readTraceContent(files.front()).header.finishedFlag() == 1;
    }

    std::int64_t recordedBytes()
    {
        std::int64_t bytes = 0;
        for (const QString& file : traceFiles())
            bytes += QFileInfo(file).size();
        return bytes;
    }

    void noteStatus()
    {
        const std::size_t count = bridge_.posted().size();
        if (count == seenSteps_)
            return;
        seenSteps_ = count;
        const std::uint32_t step = bridge_.posted().back().step;
        statuses_.append(grid().Rows() > 1 ? status() : QStringLiteral("(no row)"));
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
    QString serial_;
    QStringList statuses_;
    std::size_t seenSteps_ = 0;
    std::size_t stepsAwaited_ = 0;
};

// The recording holds frames of the instrument's ramp, one after the other from its first.
bool followsRamp(const zvtest::TraceContent& trace, int channels)
{
    const std::size_t frames = trace.samples.size() / static_cast<std::size_t>(channels);
    if (frames == 0)
        return false;
    const std::int64_t first = zvtest::generatorFrame(trace.samples, 0, channels);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        if (first < 0 || zvtest::generatorFrame(trace.samples, frame, channels) !=
                             (first + static_cast<std::int64_t>(frame)) % kRampFrames)
            return false;
    }
    return true;
}

TEST_F(ScheduleVirtualTimeEndToEndTest, PlannedRecordingRunsItsStepsInOrder)
{
    serial_ = listedSerial();
    zvtest::Simulator simulator(qgetenv("ZELVARK_D2XX").toStdString());
    ASSERT_EQ(deviceWindowOf(main(), serial_.trimmed()), nullptr);
    ASSERT_TRUE(traceFiles().isEmpty());

    ASSERT_TRUE(showScheduler());
    ASSERT_TRUE(openPanel([this] { bridge_.timers().advance(context().timing().schedulePanelTick); }));
    // Back on a whole second, so that "Now + 1'" lies a whole minute ahead.
    bridge_.timers().advance(std::chrono::milliseconds(1000 - bridge_.nowMs() % 1000));
    ASSERT_EQ(chooseFirstSerial().trimmed(), serial_.trimmed());
    const std::int64_t startMs = bridge_.nowMs() + kVirtualLeadMs;
    addStartingInAMinute();
    ASSERT_EQ(grid().Rows(), 2);
    EXPECT_EQ(schedule().module()->entry(0).flags, kVirtualPanelDefaults);
    ASSERT_EQ(files().size(), 1);
    const QString file = folder_ + files().front();
    settle();

    // Up to the clock setting, then on to the end.
    for (std::int64_t second = 0; second < 50 && bridge_.posted().size() < 3; ++second) {
        bridge_.timers().advance(1s);
        settle();
    }
    ASSERT_NE(deviceWindowOf(main(), serial_.trimmed()), nullptr);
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
    EXPECT_EQ(grid().Rows(), 1);
    EXPECT_FALSE(QFileInfo::exists(file));

    // The instrument's clock was set before its acquisition started.
    const std::string wire = simulator.wireLog(0);
    const std::size_t clockSet = wire.find("clock set to");
    const std::size_t acquireStarted = wire.find("rx frame 10,1");
    ASSERT_NE(clockSet, std::string::npos);
    ASSERT_NE(acquireStarted, std::string::npos) << wire;
    EXPECT_LT(clockSet, acquireStarted);

    const QStringList traces = traceFiles();
    ASSERT_EQ(traces.size(), 1);
    const zvtest::TraceContent trace = zvtest::readTraceContent(traces.front());
    EXPECT_TRUE(trace.header.carriesTraceIdentity());
    EXPECT_EQ(QString::fromStdString(trace.header.serialNumber()).trimmed(), serial_.trimmed());
    EXPECT_EQ(trace.header.finishedFlag(), 1);
    const int channels = trace.header.channels();
    ASSERT_GT(channels, 0);
    EXPECT_EQ(trace.header.samplesPerChannel() * static_cast<std::size_t>(channels), trace.samples.size());
    EXPECT_TRUE(followsRamp(trace, channels));
}

}  // namespace
