#pragma once

#include "iozelvark/download/DownloadAbort.h"
#include "iozelvark/download/DownloadState.h"
#include "iozelvark/download/PartitionDownload.h"

#include <cstdint>
#include <mutex>

namespace platform {
class Clock;
}

namespace iozelvark {

class LinkThread;

// The control's download from instrument memory: startDownload, abortDownload and aborting.
// A download is one job on the link thread; stop requests from the host's thread reach it
// between blocks.
class Download {
public:
    struct Parts {
        protocol::Link& link;
        EngineState& state;
        EventPoster& poster;
        TransferState& transfer;
        LinkThread& linkThread;
        const platform::Clock& clock;
    };

    explicit Download(const Parts& parts);
    Download(const Download&) = delete;
    Download& operator=(const Download&) = delete;

    void startDownload(std::int16_t partition);
    void abortDownload();
    std::int32_t aborting(std::int32_t type);
    // A closing control ends the transfer in hand at its next block: a download as the
    // operator's stop ends it, a gap fetch or an export by the transfer state.
    void stopForClose();

    // The download lock, for every other writer of range requests.
    std::recursive_mutex& lock() { return state_.lock; }

private:
    void requestAbort();
    bool flagAbortForJobsInHand();
    void runJob(std::int16_t partition, bool busy);
    void endJob();

    DownloadState state_;
    DownloadContext context_;
    DownloadAbort abort_;
    PartitionDownload partition_;
    LinkThread& linkThread_;

    // Download jobs queued or running, counted on the host's thread and the link thread.
    std::mutex jobsMutex_;
    int jobs_ = 0;
};

}  // namespace iozelvark
