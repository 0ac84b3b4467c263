#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace iozelvark {

class EventPoster;
class TransferState;
struct EngineState;
namespace protocol {
class Link;
}

// What a download keeps while it runs. Only the link thread writes the partition and the
// range; the bytes left are also read by the abort.
struct DownloadState {
    std::int16_t partition = 0;
    std::uint32_t rangeStart = 0;
    std::uint32_t rangeLength = 0;
    std::atomic<std::uint32_t> bytesLeft{0};
    // A stop that abortDownload or aborting(1) asked for; the request loop carries it out at
    // the next block boundary.
    std::atomic<bool> abortRequested{false};
    // The download lock: the command writes of a request and of an abort never interleave.
    std::recursive_mutex lock;
};

// The parts of the control that the download's pieces share.
struct DownloadContext {
    protocol::Link& link;
    EngineState& state;
    EventPoster& poster;
    TransferState& transfer;
    DownloadState& download;
};

}  // namespace iozelvark
