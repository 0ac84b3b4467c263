/*
 * Runs a control against the simulated instrument and follows its stream from the wire to the page
 * host and the block writer. streamPages() sets up the usual case; tests without pages call
 * startTransmission() themselves. Many then disturb the stream with pauses, faults, a stop or a
 * close, and look at the events fired, the commands on the wire and, through patternFault(),
 * whether the samples still run on without a gap. Work goes on in other threads, so results are
 * awaited with pumpFor() before they are judged.
 */
#include "tests/engine/stream/StreamFixture.h"

#include "iozelvark/protocol/StreamPauseBracket.h"
#include "platform/dispatch/DispatchError.h"
#include "platform/variant/SafeArrayRef.h"
#include "standin/exports/SimControl.h"

#include <QCoreApplication>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

using zvtest::kInfoError;
using zvtest::kMessage;
using zvtest::kStatusChange;
using zvtest::kTraceReady;
using zvtest::PageHost;
using zvtest::patternFault;
using zvtest::pumpFor;
using zvtest::Watchdog;

// Bytes the reader has taken off the line since the stream's start and its reply, as the wire
// log shows them, whatever the size of each read.
std::size_t streamBytesRead(const std::string& wire)
{
    const std::string read = "read ";
    // Without a stream start in the log the search ends here and the sum stays 0.
    std::size_t at = wire.find("rx frame 20,1");
    bool replyRead = false;
    std::size_t bytes = 0;
    while (at != std::string::npos && (at = wire.find(read, at)) != std::string::npos) {
        at += read.size();
        const std::size_t taken = std::stoul(wire.substr(at, wire.find(' ', at) - at));
        // The first read after the start is the reply to it, so it is passed over and the bytes
        // count from the second read on.
        bytes += replyRead ? taken : 0;
        replyRead = true;
    }
    return bytes;
}

// Adds a page host to the stream fixture. host_ belongs to the fixture, and a second streamPages()
// call replaces it, so a reference from an earlier call must not be used after that.
class StreamingTest : public zvtest::StreamFixture {
protected:
    // Opens, sets the channels and the rate, and starts acquisition and the pages to a host.
    // Unpaced, the instrument keeps a few blocks ahead of the reader instead of keeping time.
    PageHost& streamPages(qint16 mask, qint32 rate, bool acknowledge = true, bool paced = true)
    {
        streamOnDemand_ = !paced;
        openInstrument();
        // EXPECT and not ASSERT here: googletest's ASSERT macros return without a value, which a
        // function that returns a reference cannot do.
        EXPECT_TRUE(sim().setStreamOptions(0, paced, 200));
        control().setKindOfChannels(mask);
        control().setFrequency(rate);
        // The channel count follows from the mask, so the writer is made after
        // setKindOfChannels(). It is made before acquisition starts, to have the blocks from the
        // first one on.
        recordWriter(control().channels());
        host_ = std::make_unique<PageHost>(control(), acknowledge);
        EXPECT_TRUE(startAcquiring());
        control().setTransmittingToDisplay(true);
        // Forgets the events of the start, so that a later hasMessage() or hasStatus() speaks for
        // what the test itself did.
        clearFired();
        return *host_;
    }

    std::unique_ptr<PageHost> host_;

    bool waitForPages(const PageHost& host, int pages)
    {
        // Slots are offered channel by channel, so once the last channel has its pages the
        // channels before it have theirs too.
        return pumpFor([&] { return host.pages(control().channels() - 1) >= pages; });
    }

    std::vector<std::vector<std::uint16_t>> pagesOf(const PageHost& host)
    {
        auto raw = host.raw();
        // Cuts the host's lists to the channels in use, since patternFault() is to judge no
        // others.
        raw.resize(static_cast<std::size_t>(control().channels()));
        return raw;
    }
};

// Mask 1 gives 3 channels, so the offers must run 0, 1, 2, 0 and so on. The sample counter, noted
// at channel 0, must rise by one slot of 8 from block to block. The stream is stopped before the
// lists are looked at, so they no longer grow.
TEST_F(StreamingTest, EverySlotReachesTheHostChannelByChannel)
{
    const Watchdog watchdog;
    PageHost& host = streamPages(1, 128);
    ASSERT_TRUE(waitForPages(host, 40));
    control().setAcquiring(false);
    ASSERT_TRUE(pumpFor([this] { return hasMessage(9); }));

    const std::vector<int>& order = host.channelsInOrder();
    for (std::size_t i = 0; i < order.size(); ++i)
        ASSERT_EQ(order[i], static_cast<int>(i % 3)) << i;
    EXPECT_EQ(patternFault(pagesOf(host)), "");
    EXPECT_EQ(control().sizeSlot(), 8);
    const auto& counters = host.countersAtFirstChannel();
    for (std::size_t i = 1; i < counters.size(); ++i)
        ASSERT_EQ(counters[i] - counters[i - 1], 8) << i;
}

// Reads the first page in three ways while it is being offered: whole, into a buffer of 3, and at
// a point that does not exist. The expected value is worked out from the raw sample the host
// noted.
TEST_F(StreamingTest, SamplesAreScaledByTheChannelCoefficient)
{
    PageHost& host = streamPages(1, 128);
    std::vector<float> firstSlot(8);
    std::vector<float> small(3, -5.0f);
    std::vector<float> untouched(8, -5.0f);
    bool invalidRefused = false;
    host.onPage = [&] {
        // Later offers would write over the buffers, which are compared with the first page after
        // the wait.
        if (host.traceReadyCount() != 1)
            return;
        control().getSamples(0, host.point(), firstSlot.data(), 8);
        control().getSamples(0, host.point(), small.data(), 3);
        invalidRefused = !control().getSamples(0, -1, untouched.data(), 8);
    };
    ASSERT_TRUE(waitForPages(host, 1));
    const int firstFrame = (host.raw()[0][0] - 16384) / 16;
    // Channel 0 carries 16,384 + 16 * frame and starts again after 2,048 frames, so the modulo is
    // needed when the first frame is 2,047. For frame 1 the sample is 16,400, which lies 16,368
    // below zero and scales to about -0.000715.
    const int secondSample = 16384 + 16 * ((firstFrame + 1) % 2048);
    EXPECT_EQ(firstSlot[1], static_cast<float>((secondSample - 32768) * 4.3687200000000004e-08));
    EXPECT_EQ(small[2], firstSlot[2]);
    EXPECT_TRUE(invalidRefused);
    EXPECT_EQ(untouched, std::vector<float>(8, -5.0f));
}

// Late bound, the caller's array bounds the copy: a short one gets its own length, a long one
// the slot, and a pointer that carries no length is refused.
TEST_F(StreamingTest, LateBoundSamplesFillAtMostTheCallersArray)
{
    constexpr platform::dispatch::DispId kGetSamples = 49;
    PageHost& host = streamPages(1, 128);
    // Filled with -5 beforehand, so an element the call did not write can be told from a sample.
    const auto arrayOf = [](std::uint32_t count) {
        return std::make_shared<platform::SafeArray>(
            platform::SafeArray::of(platform::SafeArray::R4, {{count, 0}}, std::vector<float>(count, -5.0f)));
    };
    const auto shortArray = arrayOf(3);
    const auto longArray = arrayOf(12);
    std::vector<float> slot(8);
    QVariantList answers;
    bool pointerRefused = false;
    host.onPage = [&] {
        if (host.traceReadyCount() != 1)
            return;
        // The early bound call gives the slot that the two arrays are compared with below.
        control().getSamples(0, host.point(), slot.data(), 8);
        for (const auto& array : {shortArray, longArray})
            answers.push_back(control().members().call(
                kGetSamples, {0, host.point(), QVariant::fromValue(platform::SafeArrayRef{array})}));
        // Caught here, inside the host's page callback, and carried out as a flag to be judged
        // after the wait.
        try {
            control().members().call(kGetSamples, {0, host.point(), QVariant::fromValue(static_cast<void*>(slot.data()))});
        } catch (const platform::dispatch::DispatchError&) {
            pointerRefused = true;
        }
    };
    ASSERT_TRUE(waitForPages(host, 1));
    EXPECT_EQ(answers, (QVariantList{true, true}));
    // The short array keeps its 3 floats of 4 bytes; the call does not enlarge it.
    EXPECT_EQ(shortArray->data().size(), 3 * 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shortArray->at<float>(i), slot[static_cast<std::size_t>(i)]) << i;
    // A slot has 8 samples, so the last 4 of the 12 elements keep their -5.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(longArray->at<float>(i), i < 8 ? slot[static_cast<std::size_t>(i)] : -5.0f) << i;
    EXPECT_TRUE(pointerRefused);
}

// With no file being recorded the pages are all that needs the stream, so switching them off sends
// a single 20,0. The wire log is cleared first to count that command alone. Acquisition goes on
// until it is stopped separately, and no page may be offered in that time.
TEST_F(StreamingTest, PagesOffStopsTheStreamWithoutFileRecording)
{
    PageHost& host = streamPages(1, 128);
    ASSERT_TRUE(waitForPages(host, 5));
    sim().clearWireLog(0);
    control().setTransmittingToDisplay(false);
    ASSERT_TRUE(pumpFor([this] { return contains(kStatusChange, {5, 1}); }));
    const int offered = host.traceReadyCount();
    const int written = writer_->blocks();
    EXPECT_EQ(count(wireFramesAndPackets(0), "20,0"), 1);
    EXPECT_TRUE(contains(kStatusChange, {14, 0}));
    EXPECT_TRUE(contains(kStatusChange, {5, 1}));
    control().setAcquiring(false);
    ASSERT_TRUE(pumpFor([this] { return hasMessage(9); }));
    EXPECT_EQ(host.traceReadyCount(), offered);
    EXPECT_GE(writer_->blocks(), written);
    EXPECT_FALSE(control().transmittingToDisplay());
}

// While the first offer stays unanswered no second one may follow, not even for the next channel.
// Once the host acknowledges, the pages must run on from there without a missing frame.
TEST_F(StreamingTest, AHostThatDoesNotAcknowledgeHoldsTheStream)
{
    const Watchdog watchdog;
    PageHost& host = streamPages(2, 128, false);
    ASSERT_TRUE(pumpFor([&] { return host.traceReadyCount() == 1; }));
    // With a scale of 100 this is 3,000 further on the simulation's clock, time in which a second
    // offer would show.
    const double later = sim().now() + 300.0 * kStreamScale / 100.0 * 10;
    ASSERT_TRUE(pumpFor([&] { return sim().now() > later; }));
    EXPECT_EQ(host.traceReadyCount(), 1);
    host.acknowledgeFromNowOn();
    ASSERT_TRUE(waitForPages(host, 30));
    EXPECT_EQ(patternFault(pagesOf(host)), "");
}

// A setter's commands, 24,1 and then 23,1, must lie between one hold, 20,3, and one resume, 20,4.
// Two inOrder() calls that share 24,1 show the whole sequence. The frames around the hold must
// still follow on from one another.
TEST_F(StreamingTest, ASetterWhileStreamingRunsInsideThePause)
{
    const Watchdog watchdog;
    PageHost& host = streamPages(1, 128);
    ASSERT_TRUE(waitForPages(host, 5));
    sim().clearWireLog(0);
    control().setSiteNumber(2);
    ASSERT_TRUE(pumpFor([this] { return hasStatus(15); }));
    const auto wire = wireFramesAndPackets(0);
    EXPECT_TRUE(inOrder(wire, {"20,3", "24,1"}));
    EXPECT_TRUE(inOrder(wire, {"24,1", "23,1", "20,4"}));
    EXPECT_EQ(count(wire, "20,3"), 1);
    EXPECT_EQ(count(wire, "20,4"), 1);
    ASSERT_TRUE(waitForPages(host, host.pages(0) + 10));
    EXPECT_EQ(patternFault(pagesOf(host)), "");
}

// Two brackets inside one synchronous job must not send a hold or a resume of their own.
TEST_F(StreamingTest, NestedPausesHoldTheStreamOnce)
{
    PageHost& host = streamPages(1, 128);
    ASSERT_TRUE(waitForPages(host, 3));
    sim().clearWireLog(0);
    control().runSynchronous([this] {
        const iozelvark::protocol::StreamPauseBracket inner(control().link());
        const iozelvark::protocol::StreamPauseBracket innermost(control().link());
        control().link().sendCommand(1, 3);
        return iozelvark::IOZelvark::JobOutcome{};
    });
    // The resume may go out after the job has returned. heldOnce() needs the 20,4 behind the
    // command, so it is awaited first.
    ASSERT_TRUE(pumpFor([this] { return inOrder(wireFramesAndPackets(0), {"1,3", "20,4"}); }));
    EXPECT_EQ(heldOnce(wireFramesAndPackets(0), "1,3"), 1);
}

// Beeps twenty times into a running stream, at a low and a higher rate, and compares what the host
// and the writer got. A frame lost or doubled at a hold would break the pattern in both.
TEST_F(StreamingTest, PauseCyclesLoseNoFrame)
{
    const Watchdog watchdog;
    const std::pair<qint16, qint32> cases[] = {{1, 128}, {15, 1024}};
    for (const auto& [mask, rate] : cases) {
        SCOPED_TRACE(mask);
        PageHost& host = streamPages(mask, rate);
        ASSERT_TRUE(sim().setTimeScale(10));
        for (int cycle = 0; cycle < 20; ++cycle) {
            // Two new pages between beeps make sure that the stream has truly resumed before it is
            // held again.
            ASSERT_TRUE(waitForPages(host, host.pages(0) + 2));
            control().beep();
        }
        ASSERT_TRUE(waitForPages(host, host.pages(0) + 5));
        control().setAcquiring(false);
        ASSERT_TRUE(pumpFor([this] { return hasMessage(9); }));
        // The wire log was cleared as the instrument was opened, so the count covers this case's
        // twenty beeps and no earlier ones.
        EXPECT_EQ(heldOnce(wireFramesAndPackets(0), "1,3"), 20);
        EXPECT_EQ(patternFault(pagesOf(host)), "");
        EXPECT_EQ(patternFault(writer_->raw()), "");
    }
}

// Two firmware texts on either side of a limit run through the same pause. The older one must show
// a gap in the pattern and the newer one none, so the test also proves that patternFault() would
// notice lost frames.
TEST_F(StreamingTest, OlderFirmwareDropsTheFramesOfAPause)
{
    struct Case {
        const char* firmware;
        bool gap;
    };
    const Case cases[] = {{"ZELVARK 192 FIRMWARE V4.20 16 sep 2013", true}, {"ZELVARK 192 FIRMWARE V4.20 17 sep 2013", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firmware);
        openInstrument(std::string(kOne192) + "node.0.firmware = " + c.firmware + "\n");
        recordWriter(3);
        ASSERT_TRUE(startAcquiring());
        ASSERT_EQ(control().startTransmission(), 0);
        ASSERT_TRUE(pumpFor([this] { return writer_->blocks() >= 3; }));
        // The late reply stretches the hold, so that the instrument makes frames during it; a
        // short hold might pass between two frames and show no gap.
        ASSERT_TRUE(sim().delayNextReply(0, 1000));
        control().setSiteNumber(2);
        ASSERT_TRUE(pumpFor([this] { return hasStatus(15); }));
        const int blocks = writer_->blocks();
        // Three more blocks bring frames from after the pause into the writer's data; without them
        // there would be no gap to find.
        ASSERT_TRUE(pumpFor([&] { return writer_->blocks() >= blocks + 3; }));
        control().setAcquiring(false);
        ASSERT_TRUE(pumpFor([this] { return hasMessage(9); }));
        EXPECT_EQ(patternFault(writer_->raw()).empty(), !c.gap) << patternFault(writer_->raw());
    }
}

// Here the reply to the resume, 20,4, comes without its marker. The reader ends with message 13
// and error 31, and the setter's status 15 must not appear.
TEST_F(StreamingTest, ResumeWithoutMarkerLetsTheReaderRunIntoTheSilence)
{
    openInstrument();
    ASSERT_TRUE(startAcquiring());
    ASSERT_EQ(control().startTransmission(), 0);
    ASSERT_TRUE(sim().setFault(0, ZV_FAULT_STREAM_REPLY_UNMARKED, 4, false));
    control().beep();
    ASSERT_TRUE(pumpFor([this] { return hasMessage(13); }));
    EXPECT_TRUE(contains(kMessage, {13, 31}));
    EXPECT_FALSE(hasStatus(15));
}

// A start whose reply lacks the marker is reported to the caller as 35 and logged, yet the reader
// runs: three blocks must still arrive at the writer.
TEST_F(StreamingTest, StartWithoutMarkerAnswers35AndStillStreams)
{
    openInstrument();
    recordWriter(3);
    ASSERT_TRUE(startAcquiring());
    ASSERT_TRUE(sim().setFault(0, ZV_FAULT_STREAM_REPLY_UNMARKED, 1, false));
    EXPECT_EQ(control().startTransmission(), 35);
    ASSERT_TRUE(pumpFor([this] { return writer_->blocks() >= 3; }));
    EXPECT_TRUE(pumpFor([this] {
        return contains(zvtest::kLog, {QStringLiteral("startTransmission FT_DATA_ERROR"), 1});
    }));
}

// The fault is set before the start, so the stream falls silent after 4 blocks. With acquisition
// not stopped by anyone, that silence is an error: 31 is fired and status 9 tells that the reader
// has ended.
TEST_F(StreamingTest, AStreamThatStopsEndsTheReaderWithAnError)
{
    openInstrument();
    ASSERT_TRUE(startAcquiring());
    ASSERT_TRUE(sim().setFault(0, ZV_FAULT_STREAM_STOPS, 4, false));
    ASSERT_EQ(control().startTransmission(), 0);
    ASSERT_TRUE(pumpFor([this] { return hasStatus(9); }));
    EXPECT_TRUE(contains(kMessage, {13, 31}));
    EXPECT_TRUE(contains(kInfoError, {31, 0}));
    EXPECT_TRUE(contains(kStatusChange, {9, 0}));
}

// The same silence with pages on must also switch transmittingToDisplay() off, while acquisition
// stays on. Only then can the setter below start a new stream without a new acquisition.
TEST_F(StreamingTest, AStreamThatFallsSilentEndsThePagesAndTheyCanStartAgain)
{
    const Watchdog watchdog;
    PageHost& host = streamPages(1, 128);
    ASSERT_TRUE(sim().setFault(0, ZV_FAULT_STREAM_STOPS, 4, false));
    ASSERT_TRUE(pumpFor([this] { return hasStatus(9); }));
    EXPECT_TRUE(contains(kMessage, {13, 31}));
    EXPECT_TRUE(contains(kStatusChange, {14, 0}));
    EXPECT_FALSE(control().transmittingToDisplay());
    EXPECT_TRUE(control().acquiring());

    // Pages are counted on from here, as the host keeps those of the first stream.
    const int before = host.pages(control().channels() - 1);
    control().setTransmittingToDisplay(true);
    EXPECT_TRUE(control().transmittingToDisplay());
    EXPECT_TRUE(waitForPages(host, before + 8));
    control().setAcquiring(false);
    ASSERT_TRUE(pumpFor([this] { return hasMessage(9); }));
}

// The end of a set duration also leaves the line silent, but it must be told by message 10 and not
// by 13, the message of a broken stream. 60 seconds at 128 Hz are 7,680 samples; at 1,000 times
// real time they take about 60 ms.
TEST_F(StreamingTest, ATimedRecordingEndsAsTheInstrumentSaysSo)
{
    const Watchdog watchdog;
    openInstrument();
    control().setDuration(60, 0);
    ASSERT_TRUE(startAcquiring());
    ASSERT_TRUE(sim().setTimeScale(1000));
    ASSERT_EQ(control().startTransmission(), 0);
    ASSERT_TRUE(pumpFor([this] { return hasStatus(9); }));
    EXPECT_TRUE(contains(kMessage, {10, 0}));
    EXPECT_FALSE(hasMessage(13));
    EXPECT_GE(control().currentSamples(), 60 * 128);
}

// Once the line is silent, a stop that arrives before the reader has given up waiting must count
// as an ordinary end: message 9, and neither message 13, error 31 nor status 9.
TEST_F(StreamingTest, AStopWhileABlockIsReadIsNoError)
{
    openInstrument();
    recordWriter(3);
    ASSERT_TRUE(startAcquiring());
    ASSERT_TRUE(sim().setFault(0, ZV_FAULT_STREAM_STOPS, 3, false));
    // Slow enough that the reader's wait outlasts a busy host's look at the wire.
    ASSERT_TRUE(sim().setTimeScale(10));
    ASSERT_EQ(control().startTransmission(), 0);
    // The stream's three blocks read, the reader waits on the line for a block that never comes.
    ASSERT_TRUE(pumpFor([this] {
        const std::string wire = sim().wireLog(0);
        // A block is 8 frames of 3 channels at 2 bytes, 48 bytes, so 144 bytes mean that all three
        // have been taken. The log entry alone would not do, since the reader may still have
        // blocks to fetch.
        return wire.find("stream stops") != std::string::npos && streamBytesRead(wire) >= 3 * 48;
    }));
    control().setAcquiring(false);
    ASSERT_TRUE(pumpFor([this] { return hasMessage(9); }));
    EXPECT_FALSE(hasMessage(13));
    EXPECT_FALSE(contains(kInfoError, {31, 0}));
    EXPECT_FALSE(hasStatus(9));
}

// Takes the rows through the liveRows hook. Mask 8 gives a single cell here, so a row is 12
// characters and the line end, 14 in all.
TEST_F(StreamingTest, LiveRowsWhileAnExportFileIsOpen)
{
    openInstrument();
    control().setKindOfChannels(8);
    std::mutex mutex;
    std::vector<std::string> rows;
    control().streamHooks().liveRows = [&](const std::string& row) {
        // The hook adds rows while the test's thread looks at their number, so both take the lock.
        const std::lock_guard lock(mutex);
        rows.push_back(row);
    };
    ASSERT_TRUE(startAcquiring());
    ASSERT_EQ(control().startTransmission(), 0);
    ASSERT_TRUE(pumpFor([&] {
        const std::lock_guard lock(mutex);
        return rows.size() >= 16;
    }));
    // The hook refers to rows and mutex on this test's stack, so the stream is stopped, and the
    // stop awaited, before the rows are read and the test returns.
    control().setAcquiring(false);
    ASSERT_TRUE(pumpFor([this] { return hasMessage(9); }));
    const std::lock_guard lock(mutex);
    for (const std::string& row : rows) {
        ASSERT_EQ(row.size(), 14u);
        EXPECT_EQ(row.substr(12), "\r\n");
    }
}

// The link thread pausing for itself at the boundary before a block, as a continuation file does.
TEST_F(StreamingTest, APauseOfTheLinkThreadItselfLosesNothing)
{
    const Watchdog watchdog;
    openInstrument();
    recordWriter(3);
    std::atomic<int> blocks{0};
    // Set before the stream starts, so that the count begins with its first block. The pause is
    // made once, before the fifth; the others go straight on.
    control().streamHooks().beforeBlock = [this, &blocks] {
        if (++blocks != 5)
            return;
        const iozelvark::protocol::StreamPauseBracket pause(control().link());
        control().link().sendCommand(1, 3);
    };
    ASSERT_TRUE(startAcquiring());
    ASSERT_EQ(control().startTransmission(), 0);
    // Twenty blocks leave a long run after the pause, in which a lost or repeated frame would
    // break the pattern.
    ASSERT_TRUE(pumpFor([this] { return writer_->blocks() >= 20; }));
    control().setAcquiring(false);
    ASSERT_TRUE(pumpFor([this] { return hasMessage(9); }));
    EXPECT_TRUE(inOrder(wireFramesAndPackets(0), {"20,3", "1,3", "20,4"}));
    EXPECT_EQ(patternFault(writer_->raw()), "");
}

// The host never answers its first offer, so the reader is waiting for it when Close() comes. The
// close must end that wait itself, as no acknowledgement will.
TEST_F(StreamingTest, CloseWhileTheReaderWaitsForTheHost)
{
    const Watchdog watchdog;
    PageHost& host = streamPages(1, 128, false);
    ASSERT_TRUE(pumpFor([&] { return host.traceReadyCount() == 1; }));
    EXPECT_TRUE(control().Close());
    ASSERT_TRUE(pumpFor([this] { return control().readyToClose(); }));
    EXPECT_FALSE(control().linked());
}

// The instrument can end its acquisition while the stream to the host runs: a close that comes
// before the reader has seen it ends the reader without a stop the instrument would refuse.
TEST_F(StreamingTest, CloseAfterTheAcquisitionEndedUnderTheStreamEndsTheReaderQuietly)
{
    const Watchdog watchdog;
    PageHost& host = streamPages(1, 128);
    ASSERT_TRUE(waitForPages(host, 5));
    std::promise<void> closeQueued;
    // The job clears the flag and then keeps the link thread busy until Close() has been called.
    // The reader thus cannot notice the ended acquisition in between, which is the order this test
    // is about. The shared future lets the lambda be copied.
    ASSERT_TRUE(control().linkThread().enqueue(
        [this, queued = closeQueued.get_future().share()] {
            control().state().acquiring = false;
            queued.wait();
        },
        iozelvark::LinkThread::Bracket::OutsidePause));
    EXPECT_TRUE(control().Close());
    // Released after Close() and not before, or the reader could see the cleared flag first.
    closeQueued.set_value();
    ASSERT_TRUE(pumpFor([this] { return control().readyToClose(); }));
    // Error 36 would tell that a stop had been sent and refused.
    EXPECT_FALSE(contains(kInfoError, {36, 0}));
    EXPECT_FALSE(control().streamReader().transmitting());
}

// The last two things on the wire must be the stream's stop, 20,0, and then the close of the
// handle. The other order would leave the instrument streaming with no way to tell it to stop.
TEST_F(StreamingTest, CloseWhileStreamingStopsTheStreamBeforeTheHandleGoes)
{
    const Watchdog watchdog;
    PageHost& host = streamPages(1, 128);
    ASSERT_TRUE(waitForPages(host, 5));
    sim().clearWireLog(0);
    EXPECT_TRUE(control().Close());
    ASSERT_TRUE(pumpFor([this] { return control().readyToClose(); }));

    const auto frames = wireFramesAndPackets(0);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[frames.size() - 2], "20,0");
    EXPECT_EQ(frames.back(), "close");
    const auto events = wire(0);
    const auto stop = std::find(events.begin(), events.end(), "rx frame 20,0");
    // The search begins at the stop, so a purge from earlier in the stream does not count. If
    // there was no stop it begins at the end and finds nothing.
    const auto purge = std::find_if(stop, events.end(), [](const std::string& e) { return e.starts_with("purge rx"); });
    EXPECT_NE(purge, events.end());
    EXPECT_TRUE(contains(kStatusChange, {5, 1}));
    EXPECT_TRUE(contains(kStatusChange, {14, 0}));
    EXPECT_EQ(patternFault(writer_->raw()), "");
}

// Destroys the control in mid-stream while this thread, which would deliver the host's events,
// handles none. The destructor must not wait for an answer from the host; if it did, the test
// would never reach its last line.
TEST_F(StreamingTest, DestructionWhileTheReaderWaitsAndNobodyPumps)
{
    const Watchdog watchdog;
    streamPages(1, 128);
    recorder_.reset();
    control_.reset();
    SUCCEED();
}

// Three setters follow one another without a wait, so their holds come close together, for five
// rounds. The pages must show no gap over all fifteen.
TEST_F(StreamingTest, WireSettersWhileStreaming)
{
    const Watchdog watchdog;
    PageHost& host = streamPages(1, 128);
    // Each setter's pause drains the stream through the host: a pace a loaded machine keeps.
    ASSERT_TRUE(sim().setTimeScale(10));
    // The number of pages is read afresh in each round, so two new ones must arrive after the last
    // round's setters before the next begin.
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(waitForPages(host, host.pages(0) + 2));
        control().setSiteNumber(1);
        control().setDuration(0, 0);
        control().beep();
    }
    ASSERT_TRUE(waitForPages(host, host.pages(0) + 3));
    EXPECT_EQ(patternFault(pagesOf(host)), "");
}

// Two controls in one process, each with its own instrument and host. The first only beeps, 1,3,
// and the second only sets its site, 23,1, so a command that strayed to the other's wire shows in
// the counts.
TEST_F(StreamingTest, TwoControlsStreamAtOnce)
{
    const Watchdog watchdog;
    configure(kTwoIdle192);
    ASSERT_TRUE(sim().setTimeScale(10));
    iozelvark::IOZelvark second(nullptr, shortOptions());
    ASSERT_EQ(control().Open("QMA/0001", 1), 0);
    ASSERT_EQ(second.Open("QMA/0002", 1), 0);
    ASSERT_TRUE(pumpFor([this] { return !fired(kInfoError).empty(); }));
    sim().clearWireLog(0);
    sim().clearWireLog(1);
    PageHost first(control());
    PageHost other(second);
    control().setAcquiring(true);
    second.setAcquiring(true);
    ASSERT_TRUE(pumpFor([&] { return control().acquiring() && second.acquiring(); }));
    control().setTransmittingToDisplay(true);
    second.setTransmittingToDisplay(true);
    for (int round = 0; round < 5; ++round) {
        // Page 2 belongs to the last of 3 channels. By the fifth round both streams must have
        // passed 12 pages, so neither may stand still while the other runs.
        ASSERT_TRUE(pumpFor([&] { return first.pages(2) > 3 * round && other.pages(2) > 3 * round; }));
        control().beep();
        second.setSiteNumber(1);
    }
    EXPECT_EQ(count(wireFramesAndPackets(0), "1,3"), 5);
    EXPECT_EQ(count(wireFramesAndPackets(0), "23,1"), 0);
    EXPECT_EQ(count(wireFramesAndPackets(1), "1,3"), 0);
    auto firstRaw = first.raw();
    auto otherRaw = other.raw();
    firstRaw.resize(3);
    otherRaw.resize(3);
    EXPECT_EQ(patternFault(firstRaw), "");
    EXPECT_EQ(patternFault(otherRaw), "");
    // second is local to this test, so its close is awaited here before it goes out of scope.
    second.Close();
    ASSERT_TRUE(pumpFor([&] { return second.readyToClose(); }));
}

// Nine channels at 32,768 Hz make slots of 2,048 samples, a whole page each, and blocks of 36,864
// bytes. Keeping time at a scale of 100 would mean 1,600 such blocks a second, so the instrument
// is left unpaced and keeps just ahead of the reader.
TEST_F(StreamingTest, FastRateAndNineChannelsFitTheirPages)
{
    const Watchdog watchdog;
    PageHost& host = streamPages(7, 32768, true, false);
    ASSERT_TRUE(waitForPages(host, 4));
    EXPECT_EQ(control().sizeSlot(), 2048);
    EXPECT_EQ(patternFault(pagesOf(host)), "");
}

}  // namespace
