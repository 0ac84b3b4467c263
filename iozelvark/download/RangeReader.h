#pragma once

#include "iozelvark/CodeSets.h"
#include "iozelvark/download/PartitionLayout.h"
#include "iozelvark/download/RangeExchange.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace iozelvark {

class DownloadAbort;
struct DownloadContext;

// requestData: asks the instrument for one sector range of a partition and hands its blocks
// to the sink, posting the bytes left after each. Stop requests take effect between blocks.
class RangeReader {
public:
    // False when the bytes could not be written.
    using Sink = std::function<bool(std::span<const std::uint8_t>)>;

    // Answers of read() besides 0 (range done), the D2XX statuses, 31 (short reply) and 35
    // (wrong reply, also for sectors beyond the range).
    static constexpr int kStopped = numberOf(DeviceErrorCode::DownloadStopped);
    static constexpr int kWriteFailed = 42;

    RangeReader(DownloadContext& context, DownloadAbort& abort);

    int read(const RangeRequest& range, const Sink& sink);

private:
    int readBlocks(const RangeRequest& range, const Sink& sink);
    // Hands the block to the sink, less what is still to skip, and reports the bytes left.
    int storeBlock(const Sink& sink, std::uint32_t& skipBytes);
    bool stopRequested() const;
    int stop();
    int fail(int code);

    DownloadContext& context_;
    DownloadAbort& abort_;
    RangeExchange exchange_;
    std::vector<std::uint8_t> block_;
};

}  // namespace iozelvark
