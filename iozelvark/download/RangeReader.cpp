#include "iozelvark/download/RangeReader.h"

#include "iozelvark/control/EngineEvent.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/download/DownloadAbort.h"
#include "iozelvark/download/DownloadState.h"
#include "iozelvark/download/TransferState.h"
#include "iozelvark/protocol/ByteOrder.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/ResultCode.h"
#include "iozelvark/protocol/WireRecords.h"

#include <algorithm>

namespace iozelvark {

namespace {

constexpr std::size_t kLargestBlock = 65536;

int status(const protocol::Transfer& transfer)
{
    return static_cast<int>(transfer.status);
}

}  // namespace

RangeReader::RangeReader(DownloadContext& context, DownloadAbort& abort) : context_(context), abort_(abort) {}

int RangeReader::read(const RangeRequest& range, const Sink& sink)
{
    if (context_.download.abortRequested)
        return stop();
    if (context_.transfer.stopRequested())
        return kStopped;
    context_.transfer.store(TransferState::Transferring);
    context_.download.rangeStart = range.start;
    context_.download.rangeLength = range.length;
    if (const int sent = sendRequest(range); sent != 0) {
        context_.transfer.store(TransferState::Failed);
        return sent;
    }
    return readBlocks(range.skipBytes, sink);
}

int RangeReader::sendRequest(const RangeRequest& range)
{
    protocol::Link& link = context_.link;
    if (const protocol::Transfer sent = link.sendCommand(41, 1); sent.failed())
        return status(sent);
    const std::lock_guard guard(context_.download.lock);
    for (const auto& [command, argument] : {std::pair{7, 1}, std::pair{8, 0}}) {
        if (const protocol::Transfer sent = link.sendCommand(command, argument); sent.failed())
            return status(sent);
    }
    protocol::RangePacket packet = protocol::rangePacketTemplate();
    protocol::writeU32Be(packet.first.data(), range.start);
    protocol::writeU32Be(packet.last.data(), range.length);
    if (const protocol::Transfer sent = link.write(&packet, sizeof packet); sent.failed())
        return status(sent);
    return status(link.sendCommand(17, context_.download.partition));
}

// The instrument sends the first block on the request and each further one on 41,1, which
// goes out only once no stop is pending, so that a stop never leaves a block in flight.
int RangeReader::readBlocks(std::uint32_t skipBytes, const Sink& sink)
{
    for (bool first = true;; first = false) {
        if (stopRequested())
            return stop();
        if (!first) {
            if (const protocol::Transfer sent = context_.link.sendCommand(41, 1); sent.failed())
                return fail(status(sent));
        }
        std::size_t bytes = 0;
        if (const int head = readHead(bytes); head != 0 || bytes == 0)
            return head;
        if (const int payload = readPayload(bytes); payload != 0)
            return payload;
        if (const int stored = storeBlock(sink, skipBytes); stored != 0)
            return stored;
    }
}

int RangeReader::readHead(std::size_t& bytes)
{
    protocol::SectorReplyHead head{};
    const protocol::Transfer headRead = context_.link.read(&head, sizeof head);
    if (headRead.failed())
        return fail(status(headRead));
    if (headRead.bytes < sizeof head)
        return fail(protocol::kResultShortReply);
    if (!head.marked())
        return fail(protocol::kResultWrongReply);
    bytes = std::size_t{head.count} * protocol::kSectorSize;
    return bytes > kLargestBlock ? fail(protocol::kResultWrongReply) : 0;
}

int RangeReader::readPayload(std::size_t bytes)
{
    block_.resize(bytes);
    const protocol::Transfer blockRead = context_.link.read(block_.data(), static_cast<DWORD>(bytes));
    if (blockRead.failed())
        return fail(status(blockRead));
    return blockRead.bytes < bytes ? fail(protocol::kResultShortReply) : 0;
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
