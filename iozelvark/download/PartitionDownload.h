#pragma once

#include "iozelvark/download/PartitionLayout.h"
#include "iozelvark/download/RangeReader.h"
#include "iozelvark/protocol/DeviceState.h"
#include "platform/files/File.h"

#include <cstdint>
#include <string>

namespace platform {
class Clock;
}

namespace iozelvark {

class DownloadAbort;
struct DownloadContext;

// threadStartDownload: copies one recording partition of the instrument into a new trace
// file, runs on the link thread and reports only through posted events.
class PartitionDownload {
public:
    // Codes of a download that never began copying.
    static constexpr int kFileNotCreated = 1;
    static constexpr int kEmptyPartition = 5;
    static constexpr int kBadPartition = 6;
    static constexpr int kBusy = 40;

    PartitionDownload(DownloadContext& context, DownloadAbort& abort, const platform::Clock& clock);

    // busy: another download was queued or running when this one was asked for. Answers the
    // code that report() hands the host.
    int download(std::int16_t partition, bool busy);
    // The events that end every download, whatever its outcome.
    void report(int code);

private:
    // The partition's number checked and its header read.
    int readPartition(std::int16_t partition);
    int copyPartition(std::int16_t partition, const PartitionLayout& layout);
    int sites() const;
    bool createFile(std::int16_t partition);
    std::string firstWord(std::int16_t partition) const;
    int copyRanges(const PartitionLayout& layout);
    bool append(std::span<const std::uint8_t> bytes);
    int patchHeader(const PartitionLayout& layout);
    void keepReadablePart(const PartitionLayout& layout);
    bool writeCutHeader(const PartitionLayout& layout, std::uint64_t frames);
    // The header's first 1,024 bytes, where the counts of a copy are patched.
    bool writeHeaderPatch(const protocol::HeaderImage& header);
    bool instrumentAnswers();
    void finishTransfer();

    DownloadContext& context_;
    RangeReader reader_;
    const platform::Clock& clock_;
    // The partition's header, read beside the control's own so that the live header stays.
    protocol::DeviceState partition_;
    platform::File file_;
    std::string path_;
    std::int64_t written_ = 0;
    // A range failed and the instrument did not answer afterwards.
    bool linkLost_ = false;
};

}  // namespace iozelvark
