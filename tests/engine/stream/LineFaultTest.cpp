#include "tests/engine/recording/RecordingFixture.h"

#include "standin/exports/SimControl.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using zvtest::generatorFrame;
using zvtest::kInfoError;
using zvtest::kMessage;
using zvtest::PageHost;
using zvtest::patternFault;
using zvtest::pumpFor;
using zvtest::TraceContent;
using zvtest::Watchdog;

// The simulated clock slowed so that a block takes longer to come than the reader takes to
// handle one: a fault armed after a block then hits the read of the next one.
constexpr double kSlowScale = 0.1;
// Far more than a correct run writes before the flood is seen.
constexpr std::int64_t kFloodBytes = 4 << 20;
// The judgement of the stream allows the instrument's clock to run a thousandth fast: after
// 80 s (10,240 frames) of stream that is more than a block of 8 frames, so the flood's first
// block comes no sooner than the instrument could have made it.
constexpr std::int64_t kLongStreamFrames = 10240;
// Fast enough for a short test, slow enough that a loaded machine still keeps the stream's pace.
constexpr double kLongStreamScale = 25;

// The faults of a line: one that never empties (every read full), and bytes that are no
// instrument's. The recording is the instrument's 3 channels at 128 Hz.
class LineFaultTest : public zvtest::RecordingFixture {
protected:
    // Frames of the file from frame `from` on that do not follow the generator one by one.
    static std::string framesFault(const TraceContent& trace, std::size_t from)
    {
        const std::size_t frames = trace.samples.size() / kChannels;
        for (std::size_t i = from; i < frames; ++i) {
            const std::int64_t frame = generatorFrame(trace.samples, i, kChannels);
            const std::int64_t first = generatorFrame(trace.samples, from, kChannels);
            if (frame < 0 || frame != (first + static_cast<std::int64_t>(i - from)) % 2048)
                return "frame " + std::to_string(i) + " is generator frame " + std::to_string(frame);
        }
        return {};
    }

    // Drain passes after the fault: reads of what the queue reports, at least the 4,096 bytes
    // that never go.
    std::size_t drainReads() const
    {
        const auto events = wire(0);
        return static_cast<std::size_t>(std::count_if(events.begin(), events.end(), [](const std::string& event) {
            unsigned long got = 0;
            unsigned long asked = 0;
            return std::sscanf(event.c_str(), "read %lu of %lu bytes", &got, &asked) == 2 && asked >= 4096;
        }));
    }

    // Slows the simulated clock and waits until the reader has handled a block sent at the slow
    // pace, so that it is not behind the instrument.
    void slowDownAndCatchUp()
    {
        ASSERT_TRUE(sim().setTimeScale(kSlowScale));
        const auto sent = static_cast<qint32>(sim().streamCounters(0).framesSent);
        ASSERT_TRUE(pumpFor([&] { return control().currentSamples() > sent; }));
    }

    void stopAndClose()
    {
        control().setAcquiring(false);
        ASSERT_TRUE(pumpFor([this] { return !control().acquiring() && hasStatus(2); }));
        EXPECT_TRUE(control().Close());
        ASSERT_TRUE(pumpFor([this] { return control().readyToClose(); }));
    }

    // The stop of the acquisition drains a line that never empties, in passes of a millisecond:
    // uncut, its drain alone reads 5,000 times. Returns once the drain is under way.
    void stopAcquiringOnALineThatNeverEmpties()
    {
        iozelvark::ControlOptions options = shortOptions();
        options.timing.drainPass = std::chrono::milliseconds(1);
        openAndAcquire(kOne192, options);
        sim().clearWireLog(0);
        ASSERT_TRUE(sim().setFault(0, ZV_FAULT_ENDLESS_INPUT, 0, true));
        control().setAcquiring(false);
        ASSERT_TRUE(pumpFor([this] { return drainReads() > 0; }));
    }

    void expectFloodReported()
    {
        EXPECT_TRUE(contains(kMessage, {13, 31}));
        EXPECT_TRUE(contains(kInfoError, {31, 0}));
        EXPECT_TRUE(hasLogLine(QStringLiteral("Stream ahead of the instrument from frame ")));
    }
};

TEST_F(LineFaultTest, ALineThatNeverEmptiesEndsTheRecordingWithTheFramesBeforeIt)
{
    const Watchdog watchdog;
    openAndAcquire();
    ASSERT_TRUE(startSaving());
    ASSERT_TRUE(waitForFrames(200));
    slowDownAndCatchUp();
    const QString path = tracePath();
    sim().clearWireLog(0);
    const std::int64_t sizeAtFault = sizeOf(path);
    const std::int64_t finishedAtFault = filesFinished();
    ASSERT_TRUE(sim().setFault(0, ZV_FAULT_ENDLESS_INPUT, 0, true));
    ASSERT_TRUE(pumpFor([&] { return hasStatus(9) || sizeOf(path) > sizeAtFault + kFloodBytes; }));
    ASSERT_TRUE(hasStatus(9)) << "the flood went into the file";
    expectFloodReported();
    ASSERT_TRUE(endSaving(finishedAtFault));
    stopAndClose();

    const TraceContent trace = read(path);
    EXPECT_GE(trace.samples.size() / kChannels, 200u);
    EXPECT_EQ(framesFault(trace, 0), "");
    // Stop, finish and close share one drain budget that the flood has spent.
    EXPECT_LE(drainReads(), 5u);
}

TEST_F(LineFaultTest, ALineThatNeverEmptiesEndsTheStreamToTheHost)
{
    const Watchdog watchdog;
    openAndAcquire();
    PageHost host(control());
    control().setTransmittingToDisplay(true);
    ASSERT_TRUE(pumpFor([&] { return host.pages(2) >= 20; }));
    slowDownAndCatchUp();
    sim().clearWireLog(0);
    ASSERT_TRUE(sim().setFault(0, ZV_FAULT_ENDLESS_INPUT, 0, true));
    const int pagesAtFault = host.pages(2);
    ASSERT_TRUE(pumpFor([&] { return hasStatus(9) || host.pages(2) > pagesAtFault + 100000; }));
    ASSERT_TRUE(hasStatus(9)) << "the flood went to the host";
    expectFloodReported();
    auto raw = host.raw();
    raw.resize(kChannels);
    EXPECT_EQ(patternFault(raw), "");
    stopAndClose();
    EXPECT_LE(drainReads(), 5u);
}

TEST_F(LineFaultTest, AFloodLateInALongStreamReachesNeitherTheHostNorTheFile)
{
    const Watchdog watchdog;
    openAndAcquire();
    ASSERT_TRUE(sim().setTimeScale(kLongStreamScale));
    ASSERT_TRUE(startSaving());
    PageHost host(control());
    control().setTransmittingToDisplay(true);
    ASSERT_TRUE(waitForFrames(kLongStreamFrames));
    slowDownAndCatchUp();
    const QString path = tracePath();
    const std::int64_t finishedAtFault = filesFinished();
    ASSERT_TRUE(sim().setFault(0, ZV_FAULT_ENDLESS_INPUT, 0, true));
    ASSERT_TRUE(pumpFor([this] { return hasStatus(9); }));
    expectFloodReported();
    ASSERT_TRUE(endSaving(finishedAtFault));
    auto raw = host.raw();
    raw.resize(kChannels);
    EXPECT_EQ(patternFault(raw), "");
    stopAndClose();
    EXPECT_EQ(framesFault(read(path), 0), "");
}

TEST_F(LineFaultTest, CloseOnALineThatNeverEmptiesDrainsForAFewSecondsAtMost)
{
    const Watchdog watchdog;
    openAndAcquire();
    sim().clearWireLog(0);
    ASSERT_TRUE(sim().setFault(0, ZV_FAULT_ENDLESS_INPUT, 0, true));
    EXPECT_TRUE(control().Close());
    ASSERT_TRUE(pumpFor([this] { return control().readyToClose(); }));
    EXPECT_TRUE(contains(kInfoError, {45, 0}));
    const iozelvark::protocol::EngineTiming timing;
    EXPECT_LE(drainReads(), static_cast<std::size_t>(timing.closeDrainPassLimit + 1));
}

TEST_F(LineFaultTest, CloseCutsADrainUnderWayShort)
{
    const Watchdog watchdog;
    stopAcquiringOnALineThatNeverEmpties();
    EXPECT_TRUE(control().Close());
    ASSERT_TRUE(pumpFor([this] { return control().readyToClose(); }));
    EXPECT_LT(drainReads(), 1000u);
}

TEST_F(LineFaultTest, TheControlsEndCutsADrainUnderWayShort)
{
    const Watchdog watchdog;
    stopAcquiringOnALineThatNeverEmpties();
    recorder_.reset();
    control_.reset();
    EXPECT_LT(drainReads(), 1000u);
}

}  // namespace
