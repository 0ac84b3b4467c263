#pragma once

#include "iozelvark/download/RangeExchange.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace iozelvark {

namespace protocol {
class Link;
}
class EventPoster;
class StreamReader;
class TransferState;
struct EngineState;

// downloadGap: fetches the recorded frames the PC file lacks from the instrument's memory,
// hands them on like live blocks, and lets the instrument go on with the stream from the frame
// after the last whole one it sent. Runs as part of a link-thread job.
class GapDownload {
public:
    struct Parts {
        protocol::Link& link;
        EngineState& state;
        EventPoster& poster;
        TransferState& transfer;
        std::recursive_mutex& downloadLock;
        StreamReader& reader;
    };

    // A range from sector first up to the instrument's current end, handed on from the frame
    // firstFrame, which starts in sector first.
    struct Range {
        std::uint32_t first = 0;
        std::int64_t bytesLeft = 0;
        std::uint64_t firstFrame = 0;
        // Whether the stream that follows sends its pages to the host.
        bool pagesToHost = false;
        // The instrument's counter as last read, and when (bus milliseconds): the stream that
        // follows is paced from it.
        std::int32_t counterRead = 0;
        double counterReadAtMs = 0;
    };

    explicit GapDownload(const Parts& parts);

    // 0 once the stream runs on, else the failure.
    int downloadGap(const Range& range);
    // True while downloadGap runs: the blocks handed on are the instrument's memory, not the
    // live stream. Told apart from an export, which shares the transfer state.
    bool running() const { return running_.load(std::memory_order_acquire); }

private:
    int fetchGap(const Range& range);
    int fetchBlocks();
    void handOn(const std::vector<std::uint8_t>& piece);
    void handOnRest();
    int finish(bool pagesToHost);
    int fail(int code);
    int stop();

    Parts parts_;
    RangeExchange exchange_;
    std::int64_t bytesLeft_ = 0;
    // Bytes before the first frame still to skip.
    std::size_t skip_ = 0;
    std::vector<std::uint8_t> carry_;
    std::vector<std::uint8_t> piece_;
    std::atomic<bool> running_{false};
};

}  // namespace iozelvark
