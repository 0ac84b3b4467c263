#pragma once

#include "iozelvark/replay/ReplayPages.h"
#include "platform/files/File.h"
#include "platform/sync/WorkerThreads.h"

#include <atomic>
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
// one after another, and each request supersedes the replays asked for before it: they end
// before their next page, and a page of theirs still on its way to the host is refused by
// copyPage, so the host draws only the pages of the window it asked for last.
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
    // False and nothing written for a page of a superseded replay.
    bool copyPage(std::int32_t point, std::span<float> out) const { return pages_.copyPage(point, out, ticket_.load()); }

private:
    struct Window {
        std::int64_t startOffset = 0;
        std::int64_t startFrame = 0;
        std::int64_t frames = 0;
        bool cut = false;
    };

    struct Request {
        double start = 0;
        double len = 0;
        std::uint64_t ticket = 0;
    };

    void threadPlotTraceFrame(const Request& request);
    void plotTracesFromFile(const platform::File& file, const Request& request);
    bool fieldsUsable(std::int64_t fileSize) const;
    bool plan(std::int64_t fileSize, double start, double len, Window& out) const;
    void replayPieces(const platform::File& file, const Window& window, std::uint64_t ticket);
    std::int64_t readPiece(const platform::File& file, std::int64_t offset, std::span<std::uint16_t> out);
    bool offerPiece(std::span<const std::uint16_t> frames, std::uint64_t ticket);
    bool superseded(std::uint64_t ticket) const { return ticket != ticket_.load(); }
    void refuse();

    Parts parts_;
    std::mutex replayMutex_;
    // Taken by every request; a replay whose ticket is no longer the last one is superseded.
    std::atomic<std::uint64_t> ticket_{0};
    ReplayPages pages_;
    platform::WorkerThreads threads_;
};

}  // namespace iozelvark
