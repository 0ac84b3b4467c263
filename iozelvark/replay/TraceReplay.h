#pragma once

#include "iozelvark/replay/ReplayPages.h"
#include "platform/files/File.h"
#include "platform/sync/WorkerThreads.h"

#include <cstdint>
#include <mutex>
#include <span>

namespace iozelvark {

class ChannelModel;
class EventPoster;
class Handshake;
struct EngineState;

// plotTraceFrame: a time window of the recording handed to the host as pages of at most 512
// frames per channel through traceReady, on a thread of its own. It reads through a read-only
// descriptor of its own and holds the trace file's access lock only while it reads a piece,
// so a recording in progress goes on appending while the host takes the pages. Replays run
// one after another.
class TraceReplay {
public:
    struct Parts {
        EngineState& state;
        const ChannelModel& channels;
        EventPoster& poster;
        Handshake& handshake;
        std::mutex& accessLock;
    };

    explicit TraceReplay(Parts parts);
    ~TraceReplay();
    TraceReplay(const TraceReplay&) = delete;
    TraceReplay& operator=(const TraceReplay&) = delete;

    // start: seconds from the start of the samples for a control opened on a file, otherwise
    // an absolute time; len: seconds.
    void plotTraceFrame(double start, double len);
    // Joins every replay; the handshake must be closing, or the host acknowledging.
    void join();

    static bool owns(std::int32_t point) { return ReplayPages::owns(point); }
    bool copyPage(std::int32_t point, std::span<float> out) const { return pages_.copyPage(point, out); }

private:
    struct Window {
        std::int64_t startOffset = 0;
        std::int64_t startFrame = 0;
        std::int64_t frames = 0;
        bool cut = false;
    };

    void threadPlotTraceFrame(double start, double len);
    void plotTracesFromFile(const platform::File& file, double start, double len);
    bool fieldsUsable(std::int64_t fileSize) const;
    bool plan(std::int64_t fileSize, double start, double len, Window& out) const;
    void replayPieces(const platform::File& file, const Window& window);
    std::int64_t readPiece(const platform::File& file, std::int64_t offset, std::span<std::uint16_t> out);
    bool offerPiece(std::span<const std::uint16_t> frames);
    void refuse();

    Parts parts_;
    std::mutex replayMutex_;
    ReplayPages pages_;
    platform::WorkerThreads threads_;
};

}  // namespace iozelvark
