/*
 * Carries out one range request and reads its reply blocks. The first step that fails ends the
 * call and its code is returned, so a caller issues one request and then reads blocks until an
 * empty one or an error.
 */
#include "iozelvark/download/RangeExchange.h"

#include "iozelvark/protocol/ByteOrder.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/ResultCode.h"
#include "iozelvark/protocol/WireRecords.h"

#include <utility>

namespace iozelvark {

namespace {

constexpr std::size_t kLargestBlock = 65536;

}  // namespace

RangeExchange::RangeExchange(protocol::Link& link, std::recursive_mutex& downloadLock)
    : link_(link), downloadLock_(downloadLock)
{
}

int RangeExchange::request(std::uint32_t first, std::uint32_t last, int command, int argument)
{
    if (const protocol::Transfer sent = link_.sendCommand(41, 1); sent.failed())
        return sent.code();
    // Held until the start command has been sent, so a stop from DownloadAbort cannot land inside
    // the sequence.
    const std::lock_guard guard(downloadLock_);
    for (const auto& [code, value] : {std::pair{7, 1}, std::pair{8, 0}}) {
        if (const protocol::Transfer sent = link_.sendCommand(code, value); sent.failed())
            return sent.code();
    }
    protocol::RangePacket packet = protocol::rangePacketTemplate();
    protocol::writeU32Be(packet.first.data(), first);
    protocol::writeU32Be(packet.last.data(), last);
    if (const protocol::Transfer sent = link_.write(&packet, sizeof packet); sent.failed())
        return sent.code();
    return link_.sendCommand(command, argument).code();
}

int RangeExchange::readBlock(std::vector<std::uint8_t>& block)
{
    block.clear();
    protocol::SectorReplyHead head{};
    const protocol::Transfer headRead = link_.read(&head, sizeof head);
    if (headRead.failed())
        return headRead.code();
    if (headRead.bytes < sizeof head)
        return protocol::kResultShortReply;
    const std::size_t bytes = std::size_t{head.count} * protocol::kSectorSize;
    // Checked before the resize, so a garbled head cannot cause a large allocation or a long wait
    // for bytes that never come.
    if (!head.marked() || bytes > kLargestBlock)
        return protocol::kResultWrongReply;
    block.resize(bytes);
    // A count of zero marks the end of the range and has no payload to read.
    if (bytes == 0)
        return protocol::kResultOk;
    const protocol::Transfer read = link_.read(block.data(), static_cast<DWORD>(bytes));
    if (read.failed())
        return read.code();
    // After a short payload the block still has its full size, so callers must go by the code.
    return read.bytes < bytes ? protocol::kResultShortReply : protocol::kResultOk;
}

}  // namespace iozelvark
