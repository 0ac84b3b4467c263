/*
 * Runs three command-and-reply exchanges with the instrument to fetch its stored alarm data. Each
 * sends its command, reads a reply of known length through a common helper, and decodes the bytes.
 * Short or unexpected replies drain the link's input, so leftovers are not taken for the next
 * answer, whereas a failed transfer returns its own code at once. The exchanges keep no state
 * here, and results go to the caller's vectors.
 */
#include "iozelvark/alarms/InstrumentAlarmMemory.h"

#include "iozelvark/protocol/ByteOrder.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/ResultCode.h"
#include "iozelvark/protocol/WireRecords.h"

#include <algorithm>

namespace iozelvark {

namespace {

constexpr std::uint16_t kAlarmMemoryReplyMarker = 0xAA55;
constexpr std::size_t kCounterHead = 6;
constexpr std::size_t kEntrySize = 6;
constexpr std::size_t kSectorSize = 512;

// A reply that is not what the exchange expects leaves nothing behind for the next one.
int refuse(protocol::Link& link, int result)
{
    link.drainInput();
    return result;
}

InstrumentAlarmMemory::Entry entryAt(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    // Six bytes make an entry: the key in the first four, the slot mask in the last two.
    return {protocol::readW32(bytes.data() + at), protocol::readU16Le(bytes.data() + at + 4)};
}

}  // namespace

int InstrumentAlarmMemory::readExactly(protocol::Link& link, void* data, std::size_t size)
{
    const protocol::Transfer read = link.read(data, static_cast<DWORD>(size));
    // Tested before the length, so a transfer error is reported as itself and not as a short
    // reply.
    if (read.failed())
        return read.code();
    if (read.bytes < size)
        return refuse(link, protocol::kResultShortReply);
    return protocol::kResultOk;
}

int InstrumentAlarmMemory::readModuleCounters(protocol::Link& link, int modules)
{
    if (const protocol::Transfer sent = link.sendCommand(38, 3); sent.failed())
        return sent.code();
    // At least one module is assumed: 0 or 1 modules ask for 8 bytes, 3 modules for 12.
    std::vector<std::uint8_t> reply(2 * static_cast<std::size_t>(std::max(modules, 1)) + kCounterHead);
    if (const int result = readExactly(link, reply.data(), reply.size()); result != protocol::kResultOk)
        return result;
    if (protocol::readU16Le(reply.data()) != kAlarmMemoryReplyMarker)
        return refuse(link, protocol::kResultWrongReply);
    // The instrument counts its modules itself and may send words for more modules than the
    // control counts; none of them may be taken for the next reply.
    return link.drainInput();
}

int InstrumentAlarmMemory::readAlarmBuffer(protocol::Link& link, std::vector<std::uint16_t>& words)
{
    // Emptied first, so the caller finds no words of an earlier read after a failure.
    words.clear();
    if (const protocol::Transfer sent = link.sendCommand(38, 2); sent.failed())
        return sent.code();
    std::vector<std::uint8_t> reply(kBufferBytes);
    if (const int result = readExactly(link, reply.data(), reply.size()); result != protocol::kResultOk)
        return result;
    // 4096 bytes give 2048 words, each assembled low byte first whatever the host's byte order.
    words.resize(kBufferBytes / 2);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = protocol::readU16Le(reply.data() + 2 * i);
    return protocol::kResultOk;
}

int InstrumentAlarmMemory::readAlarmSector(protocol::Link& link, int sector, std::vector<Entry>& entries)
{
    entries.clear();
    if (const protocol::Transfer sent = link.sendCommand(12, sector); sent.failed())
        return sent.code();
    // Filled straight from the wire, so the struct's layout must match the reply's head byte for
    // byte.
    protocol::SectorReplyHead head{};
    if (const int result = readExactly(link, &head, sizeof head); result != protocol::kResultOk)
        return result;
    // The count comes from the wire and sizes the next buffer, so it is checked first; at most 32
    // sectors, or 16384 bytes, are then read.
    if (!head.marked() || head.count > kMostSectors)
        return refuse(link, protocol::kResultWrongReply);
    std::vector<std::uint8_t> bytes(head.count * kSectorSize);
    if (const int result = readExactly(link, bytes.data(), bytes.size()); result != protocol::kResultOk)
        return result;
    // The sectors are taken as one run of bytes, so an entry may cross a sector border. One sector
    // holds 85 entries with 2 bytes over, and 32 sectors hold 2730 with 4 over.
    const std::size_t available = std::min(bytes.size() / kEntrySize, kMostEntries);
    for (std::size_t i = 0; i < available; ++i) {
        const Entry entry = entryAt(bytes, i * kEntrySize);
        if (entry.mask == 0)
            break;
        entries.push_back(entry);
    }
    return protocol::kResultOk;
}

}  // namespace iozelvark
