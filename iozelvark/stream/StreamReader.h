#pragma once

#include "iozelvark/channels/ChannelModel.h"
#include "iozelvark/control/Handshake.h"
#include "iozelvark/stream/BlockGeometry.h"
#include "iozelvark/stream/BlockQueue.h"
#include "iozelvark/stream/LineQueue.h"
#include "iozelvark/stream/OutOfStepReport.h"
#include "iozelvark/stream/StreamCount.h"
#include "iozelvark/stream/StreamCheck.h"
#include "iozelvark/stream/StreamHooks.h"
#include "iozelvark/stream/StreamRing.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace iozelvark {

namespace protocol {
class Link;
}
class EventPoster;
class Handshake;
class StatusReader;
struct EngineState;

// The live stream of one control, run on its link thread: starting and stopping the
// transmission, reading it one block at a time as the thread's idle work, handing every block
// to the trace-file writer, the pages and the alarm detection, and holding it at a block
// boundary while other exchanges use the link.
class StreamReader {
public:
    StreamReader(protocol::Link& link, EngineState& state, EventPoster& poster, Handshake& handshake,
                 StatusReader& status, const ChannelModel& channels, StreamHooks& hooks);

    bool transmitting() const { return transmitting_.load(); }
    bool paused() const { return paused_.load(); }
    // Any thread: a stop is on its way, so a short read is no error.
    void requestStop() { stopRequested_.store(true); }

    // Posts infoError(result, 0) and returns the result.
    int startTransmission();
    // The start a setter asks for: judged on the link thread, where a start queued before it by
    // another caller has run, so that a stream already running is no error.
    int startUnlessTransmitting();
    // Reads and hands on one block; false when there is nothing to read.
    bool readStep();
    // Stops the stream at a block boundary; posts its events and infoError(result, 0).
    int stopTransmission();
    // Forgets the stream without a word on the wire.
    void abandon();
    // A closing link stops a running stream as a stop does, events included; a stream whose
    // acquisition has already ended is only forgotten: a stop would be refused.
    int stopForClose();

    // The outermost pause and resume of the bracket while transmitting.
    int pause();
    int resume();

    bool copySlot(std::int32_t point, std::span<float> out) const { return ring_.copySlot(point, out); }

    // Saving ends while the stream goes on: the blocks read so far go to the file once judged,
    // by the instrument's count where no look could.
    void settleHeldBlocks();

    // Frames fetched from the instrument's memory ahead of the stream: the reader is prepared and
    // held, the frames go where live blocks go, and the instrument's reply then starts the stream.
    // The stream after it is paced from the instrument's counter as last read, at that bus time.
    int beginGap(std::int32_t counterRead, double readAtMs);
    // Whole frames, at most one block of them, handed on at a boundary of the gap's transfer.
    void handGapBlock(std::span<const std::uint8_t> bytes);
    int endGap();
    const BlockGeometry& geometry() const { return geometry_; }
    // Bus time in milliseconds, the clock of the stream's pace.
    double busNow() const { return line_.busNow(); }

private:
    int prepareGeometry();
    int readStreamReply();
    int skipFramesHeld(std::int32_t frames);
    void startCadence(std::int32_t counter, double atMs, double takenByMs);
    void takeCounter(std::int32_t counter);

    std::optional<double> lookInRead();
    void takeRead(const LineQueue::BlockRead& read);
    bool judge(std::size_t queuedBytes, StreamCadence::SeenAt seen, bool blockEndedEarly, std::size_t& taken);
    bool resynchronise(const StreamCheck::Verdict& verdict, std::size_t& taken);
    void loseAligning();
    bool readBoundary(const LineQueue::Boundary& boundary);
    LineQueue::Boundary awaitHoldBoundary(StreamCadence::SeenAt held);
    bool readBlockBytes(std::span<std::uint8_t> out);
    void awaitCountableMoment();

    bool counts() const;
    void makeCount();
    void settleDoubt();
    int resumeAndCount(bool reportCounter);
    void count(std::int32_t counter);

    bool frontReady() const;
    bool handReady();
    void handAll();
    void hand(const BlockQueue::Entry& entry);
    void handleBlock(std::span<const std::uint8_t> bytes);
    std::int64_t nextFrame() const;
    std::int64_t streamFrame() const;

    bool floodSeen() const;
    void endAfterFlood();
    void endAfterError(std::uint32_t status);
    void endLiveView();
    void endReader();

    protocol::Link& link_;
    EngineState& state_;
    EventPoster& poster_;
    StatusReader& status_;
    StreamHooks& hooks_;
    LineQueue line_;

    std::atomic<bool> transmitting_{false};
    std::atomic<bool> paused_{false};
    std::atomic<bool> stopRequested_{false};
    bool readerRunning_ = false;

    BlockGeometry geometry_;
    // Every block read, in wire order, until it goes on.
    BlockQueue queue_;
    std::vector<std::uint8_t> block_;
    StreamCheck check_;
    StreamCount count_;
    std::int32_t gapCounter_ = 0;
    double gapCounterAt_ = 0;
    // Frames of the stream still to drop, whose places frames the instrument never sent took.
    std::int64_t skipFrames_ = 0;
    // A look out of step may have counted one of the instrument's blocks too many among those it
    // dropped: the instrument's count is asked for before anything after them goes on.
    bool countOwed_ = false;
    // The last look found the line quiet, in step and empty; reads since that looked in the read.
    bool quietInStep_ = false;
    int looksInRead_ = 0;
    // How long after the instrument had surely ended it the last block read as it came was whole.
    double arrivedAfterEnd_ = 0;
    OutOfStepReport outOfStep_;
    StreamRing ring_;
};

}  // namespace iozelvark
