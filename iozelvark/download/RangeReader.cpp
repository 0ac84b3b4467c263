#include "iozelvark/download/RangeReader.h"

#include "iozelvark/control/EngineEvent.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/download/DownloadAbort.h"
#include "iozelvark/download/DownloadState.h"
#include "iozelvark/download/TransferState.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/ResultCode.h"
#include "iozelvark/protocol/WireRecords.h"

#include <algorithm>

namespace iozelvark {

RangeReader::RangeReader(DownloadContext& context, DownloadAbort& abort)
    : context_(context), abort_(abort), exchange_(context.link, context.download.lock)
{
}

int RangeReader::read(const RangeRequest& range, const Sink& sink)
{
    if (context_.download.abortRequested)
        return stop();
    if (context_.transfer.stopRequested())
        return kStopped;
    context_.transfer.store(TransferState::Transferring);
    context_.download.rangeStart = range.start;
    context_.download.rangeLength = range.length;
    if (const int sent = exchange_.request(range.start, range.length, 17, context_.download.partition); sent != 0) {
        context_.transfer.store(TransferState::Failed);
        return sent;
    }
    return readBlocks(range, sink);
}

// The instrument sends the first block on the request and each further one on 41,1, which
// goes out only once no stop is pending, so that a stop never leaves a block in flight. Sectors
// beyond the range are no answer to it: in the copy they would push every later byte out of
// its place.
int RangeReader::readBlocks(const RangeRequest& range, const Sink& sink)
{
    std::uint32_t skipBytes = range.skipBytes;
    std::uint64_t bytesLeft = std::uint64_t{range.length} * protocol::kSectorSize;
    for (bool first = true;; first = false) {
        if (!first) {
            if (stopRequested())
                return stop();
            if (const protocol::Transfer sent = context_.link.sendCommand(41, 1); sent.failed())
                return fail(sent.code());
        }
        if (const int read = exchange_.readBlock(block_); read != 0)
            return fail(read);
        if (block_.empty())
            return 0;
        if (block_.size() > bytesLeft)
            return fail(protocol::kResultWrongReply);
        bytesLeft -= block_.size();
        if (const int stored = storeBlock(sink, skipBytes); stored != 0)
            return stored;
    }
}

int RangeReader::storeBlock(const Sink& sink, std::uint32_t& skipBytes)
{
    const std::size_t skipped = std::min<std::size_t>(skipBytes, block_.size());
    skipBytes -= static_cast<std::uint32_t>(skipped);
    if (!sink(std::span<const std::uint8_t>(block_).subspan(skipped)))
        return fail(kWriteFailed);
    const auto read = static_cast<std::uint32_t>(block_.size());
    const std::uint32_t before = context_.download.bytesLeft.load();
    const std::uint32_t left = before - std::min(before, read);
    context_.download.bytesLeft = left;
    context_.poster.post(EngineEvent::importFileStatus(numberOf(TransferStatus::Progress), static_cast<std::int32_t>(left)));
    return 0;
}

bool RangeReader::stopRequested() const
{
    return context_.download.abortRequested || !context_.transfer.is(TransferState::Transferring);
}

// abortDownload's stop is reported with the bytes left; a bare state change is not, but the
// instrument's transfer is ended all the same, or its blocks would reach the next request.
int RangeReader::stop()
{
    if (context_.download.abortRequested.exchange(false))
        abort_.run();
    else
        abort_.endTransfer();
    return kStopped;
}

int RangeReader::fail(int code)
{
    context_.poster.post(EngineEvent::importFileStatus(numberOf(TransferStatus::Failed), code));
    abort_.run();
    return code;
}

}  // namespace iozelvark
