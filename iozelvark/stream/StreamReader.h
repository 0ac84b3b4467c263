#pragma once

#include "iozelvark/channels/ChannelModel.h"
#include "iozelvark/stream/BlockGeometry.h"
#include "iozelvark/stream/StreamCadence.h"
#include "iozelvark/stream/StreamHooks.h"
#include "iozelvark/stream/TracePages.h"

#include <atomic>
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

    bool copySlot(std::int32_t point, std::span<float> out) const { return pages_.copySlot(point, out); }

    // Frames fetched from the instrument's memory ahead of the stream: the reader is prepared and
    // held, the frames go where live blocks go, and the instrument's reply then starts the stream.
    int beginGap();
    // Whole frames, at most one block of them.
    void handGapBlock(std::span<const std::uint8_t> bytes) { handleBlock(bytes); }
    int endGap();
    const BlockGeometry& geometry() const { return geometry_; }

private:
    int prepareGeometry();
    int readStreamReply(std::int32_t& counter);
    int skipFramesHeld(std::int32_t frames);
    void handPendingBlocks();
    void handKept();
    std::int64_t keptBlocks() const;
    void takeCounter(std::int32_t counter);
    void startCadence(std::int32_t counter, double atMs);
    double busNow() const;
    void holdEarly(std::vector<std::uint8_t> block);
    double framesAhead() const;
    bool handEarlyBlock(bool regardlessOfTime);
    void handEarlyBlocks();
    void endAfterFlood();
    // What the queue holds after the instrument was told to stop or pause: whole blocks, or
    // bytes that stopped coming (quiet) or still came at the time-out.
    struct Boundary {
        std::uint32_t bytes = 0;
        bool whole = false;
        bool quiet = false;
    };
    Boundary awaitBlockBoundary() const;
    bool readWholeBlocks(bool keepForReader, const Boundary& boundary);
    bool readBlockBytes(std::span<std::uint8_t> out, std::uint32_t& status);
    bool dropBytes(std::size_t count);
    void reportOutOfStep(std::size_t strayBytes);
    void handleBlock(std::span<const std::uint8_t> bytes);
    void endAfterError(std::uint32_t status);
    std::uint32_t queued() const;
    bool offerSlot(std::int32_t channel, std::int32_t point);
    void endReader();

    protocol::Link& link_;
    EngineState& state_;
    EventPoster& poster_;
    Handshake& handshake_;
    StatusReader& status_;
    const ChannelModel& channels_;
    StreamHooks& hooks_;

    std::atomic<bool> transmitting_{false};
    std::atomic<bool> paused_{false};
    std::atomic<bool> stopRequested_{false};
    bool readerRunning_ = false;
    bool handlingBlock_ = false;
    bool inlinePause_ = false;

    BlockGeometry geometry_;
    std::vector<std::uint16_t> ring_;
    std::int32_t blockIndex_ = 0;
    // Blocks that came before the instrument can have made them, oldest first.
    std::deque<std::vector<std::uint8_t>> early_;
    std::int64_t earlyFrames_ = 0;
    StreamCadence cadence_;
    double gapBegunAt_ = 0;
    // What a pause and resume of the link thread itself kept, in wire order: the whole blocks
    // the pause read, and the counter of the resume, which counts the blocks after it (older
    // firmware moves its counter on while held).
    struct Kept {
        std::vector<std::uint8_t> block;
        std::optional<std::int32_t> counter;
    };
    // Handed on before the wire is read.
    std::deque<Kept> pending_;
    TracePages pages_;
};

}  // namespace iozelvark
