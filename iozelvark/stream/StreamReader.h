#pragma once

#include "iozelvark/channels/ChannelModel.h"
#include "iozelvark/control/Handshake.h"
#include "iozelvark/stream/BlockGeometry.h"
#include "iozelvark/stream/LineQueue.h"
#include "iozelvark/stream/OutOfStepReport.h"
#include "iozelvark/stream/StreamAlignment.h"
#include "iozelvark/stream/StreamCadence.h"
#include "iozelvark/stream/StreamHooks.h"
#include "iozelvark/stream/StreamRing.h"
#include "iozelvark/stream/UncheckedSpan.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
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

    // Saving ends while the stream goes on: the blocks read so far go to the file once judged.
    void settleHeldBlocks();

    // Frames fetched from the instrument's memory ahead of the stream: the reader is prepared and
    // held, the frames go where live blocks go, and the instrument's reply then starts the stream.
    // The stream after it is paced from the instrument's counter as last read, at that bus time.
    int beginGap(std::int32_t counterRead, double readAtMs);
    // Whole frames, at most one block of them.
    void handGapBlock(std::span<const std::uint8_t> bytes) { handleBlock(bytes); }
    int endGap();
    const BlockGeometry& geometry() const { return geometry_; }
    // Bus time in milliseconds, the clock of the stream's pace.
    double busNow() const { return line_.busNow(); }

private:
    // What a pause and resume of the link thread itself kept, in wire order: the whole blocks
    // the pause read, and the counter of the resume, which counts the blocks after it (older
    // firmware moves its counter on while held). A lost block only moves the counter on.
    struct Kept {
        std::vector<std::uint8_t> block;
        std::optional<std::int32_t> counter;
        bool lost = false;
    };
    // Where a block read goes: through the pace check, or kept until the line has been read.
    enum class Route { Paced, Pending };

    int prepareGeometry();
    int readStreamReply(std::int32_t& counter);
    int skipFramesHeld(std::int32_t frames);
    void handPendingBlocks();
    void handKept();
    void hand(const Kept& kept);
    void deliver(Kept kept, Route route);
    std::int64_t framesOf(const Kept& kept) const;
    std::int64_t keptFrames() const;
    std::int64_t nextFrame() const;

    void takeRead(std::vector<std::uint8_t> block);
    void checkByCount();
    // blockEndedEarly: at a boundary the instrument was told to end its block at.
    bool judge(Route route, std::size_t queuedBytes, StreamCadence::SeenAt seen, std::size_t& taken, bool blockEndedEarly);
    StreamCadence::Pace paceOf(std::size_t queuedBytes, StreamCadence::SeenAt seen, bool blockEndedEarly) const;
    void noteLook(const StreamCadence::Pace& pace, std::size_t goingOn);
    void nameNotSent(const StreamCadence::Pace& pace);
    void nameLosses();
    void releaseDoubtful(Route route, std::size_t blocks);
    void loseDoubtful(Route route, bool fill = true);
    bool resynchronise(Route route, std::size_t& taken);
    void takeCounter(std::int32_t counter);
    void takeResumeCounter(std::int32_t counter);
    void startCadence(std::int32_t counter, double atMs);
    void holdEarly(Kept kept);
    bool floodSeen() const;
    std::int64_t waitingFrames() const;
    double framesAhead(std::int64_t waitingFrames) const;
    bool handEarlyBlock(bool regardlessOfTime);
    void handEarlyBlocks();
    void endAfterFlood();
    void dropRestBeforeBoundary();
    bool readWholeBlocks(bool keepForReader, const LineQueue::Boundary& boundary);
    bool keepWholeBlocks(const LineQueue::Boundary& boundary);
    bool readBlockBytes(std::span<std::uint8_t> out, std::uint32_t& status);
    void handleBlock(std::span<const std::uint8_t> bytes);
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
    bool handlingBlock_ = false;
    bool inlinePause_ = false;
    // The stream's last blocks are being judged.
    bool stopping_ = false;
    // Whole blocks the instrument did not send have been found on this stream.
    bool strayBlocksSeen_ = false;

    BlockGeometry geometry_;
    // Blocks that came before the instrument can have made them, oldest first.
    std::deque<Kept> early_;
    std::int64_t earlyFrames_ = 0;
    StreamCadence cadence_;
    std::int32_t gapCounter_ = 0;
    double gapCounterAt_ = 0;
    // Blocks read since the stream was last seen in step, oldest first.
    std::deque<std::vector<std::uint8_t>> doubtful_;
    // The first of them, found in step and waiting only until the instrument's next block is due.
    std::size_t heldBlocks_ = 0;
    StreamAlignment alignment_;
    OutOfStepReport outOfStep_;
    UncheckedSpan unchecked_;
    // The frame the instrument's counter gave last, at the start or a resume.
    std::int64_t countedFrom_ = 0;
    // Frames of the stream still to drop, whose places frames the instrument never sent took.
    std::int64_t skipFrames_ = 0;
    // Handed on before the wire is read.
    std::deque<Kept> pending_;
    StreamRing ring_;
};

}  // namespace iozelvark
