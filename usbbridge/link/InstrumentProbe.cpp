/*
 * Runs the request-and-reply exchanges with one instrument over the node of its slot. A request
 * goes out as a command frame, and the answer is read straight into the slot's record or the
 * caller's buffer and then checked by length, word sum or marker. The node delivers one plain
 * stream of bytes, so the rest of a half-read reply would be taken for the start of the next one;
 * drainRx clears such leftovers. getHeaderFileZV relies on the partition count that an earlier
 * readStatus stored.
 */
#include "usbbridge/link/InstrumentProbe.h"

#include "platform/d2xx/D2xxTypes.h"
#include "shared/ByteOrder.h"
#include "shared/DeviceCommand.h"
#include "shared/IdentityMarker.h"
#include "shared/WireRecords.h"
#include "usbbridge/host/LogWriter.h"
#include "usbbridge/link/BridgeResult.h"
#include "usbbridge/link/InstrumentWords.h"
#include "usbbridge/link/NodeTable.h"
#include "usbbridge/link/SlotRecords.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <thread>

namespace bridge {

using platform::d2xx::FT_OK;

namespace {

constexpr std::size_t kRecordBytes = sizeof(shared::WordSumRecord);
// Must not exceed SlotRecord::kDrainSize, because each drain pass reads one chunk into that
// buffer.
constexpr DWORD kDrainChunk = 16384;

// StatusBlock words the bridge reads.
constexpr std::size_t kCounterHighWord = 17;
constexpr std::size_t kCounterLowWord = 18;

constexpr int kStatusCommand = 20;
constexpr int kStatusArgument = 2;

// The site block, device sector 4, sits at address 4 + 32 and is read as one sector.
constexpr std::uint32_t kSiteBlockAddress = 4 + 32;
// The trailing spaces take part in the comparison, and the length of the title is also the offset
// of the name data behind it.
constexpr std::string_view kSiteTitle = "SITE NAME & DATA      ";
constexpr std::size_t kHeaderRegionSectors = 64;

// Channel descriptors of the header image: 16 of 32 bytes at 0x4400.
constexpr std::size_t kChannelTableOffset = 0x4400;
constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kDefaultedDescriptors = 16;
constexpr std::size_t kDigitalMaximumAt = 12;
constexpr std::size_t kRangeAt = 16;
constexpr std::uint32_t kDefaultDigitalMaximum = 65535;

// Descriptors 0 to 2 get 51200, 3 to 5 get 2000000, 6 to 8 get 3600000 and 9 gets 2200000. From 10
// on the default is 0, so a zero range there stays zero.
std::uint32_t defaultRange(std::size_t descriptor)
{
    if (descriptor < 3)
        return 51200;
    if (descriptor < 6)
        return 2000000;
    if (descriptor < 9)
        return 3600000;
    return descriptor == 9 ? 2200000 : 0;
}

// The view aliases the record, so a read through it changes the slot's stored copy even when it
// fails or comes short.
std::span<std::uint8_t> recordBytes(shared::WordSumRecord& record)
{
    return std::span(reinterpret_cast<std::uint8_t*>(&record), kRecordBytes);
}

}  // namespace

// Keeps references only: the node table, the records, the log, the lock and the timing must
// outlive the probe.
InstrumentProbe::InstrumentProbe(NodeTable& nodes, SlotRecords& slotRecords, LogWriter& log, std::recursive_mutex& fileLock,
                                 const BridgeTiming& timing)
    : nodes_(nodes), slots_(slotRecords), log_(log), fileLock_(fileLock), timing_(timing)
{
}

// Reads and discards what waits in the receive queue, then purges the rest. The result is the
// status of the purge alone, or -1 without a handle; failed reads on the way are not reported.
// With 40000 bytes queued and no more arriving, full reads take 16384, 16384 and 7232 bytes.
int InstrumentProbe::drainRx(int slot) const
{
    if (!nodes_.hasHandle(slot))
        return -1;
    std::vector<std::uint8_t>& buffer = slots_[slot].drain;
    DWORD queued = 0;
    FT_STATUS status = nodes_.queueStatus(slot, queued);
    int passes = 0;
    while (queued != 0 && status == FT_OK) {
        const DWORD chunk = std::min(queued, kDrainChunk);
        // The pause gives bytes still on their way time to arrive, so that the next queue query
        // sees them.
        std::this_thread::sleep_for(timing_.drainPass);
        DWORD received = 0;
        nodes_.read(slot, std::span(buffer).first(chunk), received);
        status = nodes_.queueStatus(slot, queued);
        // Bounds the loop for an instrument that keeps sending: with a limit of 3 it ends in the
        // fourth pass, and the purge below drops what is left.
        if (++passes > timing_.drainPassLimit) {
            status = nodes_.queueStatus(slot, queued);
            break;
        }
    }
    return static_cast<int>(nodes_.purge(slot, platform::d2xx::kPurgeRx));
}

int InstrumentProbe::setNodeTimeouts(int slot, std::uint32_t milliseconds) const
{
    // Tested first because hasHandle is also false without a loaded library, which would hide this
    // more exact result.
    if (!nodes_.libraryLoaded())
        return result::kNoLibrary;
    if (!nodes_.hasHandle(slot))
        return result::kNoHandle;
    return static_cast<int>(nodes_.setTimeouts(slot, milliseconds));
}

// A write that the driver cuts short can still return FT_OK, so callers that need the whole frame
// sent compare written with the frame size, as ping and resendStatus do.
std::uint32_t InstrumentProbe::sendCommand(int slot, int command, int argument, std::uint32_t& written) const
{
    const shared::DeviceCommand frame = shared::makeCommand(command, argument);
    DWORD sent = 0;
    const FT_STATUS status = nodes_.write(slot, frame.bytes, sent);
    written = sent;
    return status;
}

// A D2XX read that times out returns FT_OK with fewer bytes, hence the separate length test. The
// word sum is left to the caller.
int InstrumentProbe::readWordSumRecord(int slot, std::span<std::uint8_t> record) const
{
    DWORD received = 0;
    const FT_STATUS status = nodes_.read(slot, record, received);
    if (status != FT_OK)
        return static_cast<int>(status);
    return received < record.size() ? result::kShort : result::kOk;
}

// Sends command 1 and reads the answer into the slot's info record. It does not drain first, so
// the receive queue must be empty, or old bytes would be read as the start of the record.
int InstrumentProbe::ping(int slot) const
{
    if (!nodes_.hasHandle(slot))
        return result::kNoHandle;
    std::uint32_t written = 0;
    if (const std::uint32_t status = sendCommand(slot, 1, 0, written); status != FT_OK)
        return static_cast<int>(status);
    if (written < sizeof(shared::DeviceCommand))
        return result::kShort;
    shared::WordSumRecord& info = slots_[slot].info;
    if (const int read = readWordSumRecord(slot, recordBytes(info)); read != result::kOk)
        return read;
    return info.sumMatches() ? result::kOk : result::kBadReply;
}

// On kOk the slot's status record arrived whole, matched its sum and has been adjusted. On a
// failure after the request it may hold partial or unadjusted words.
int InstrumentProbe::readStatus(int slot) const
{
    if (!nodes_.hasHandle(slot))
        return result::kNoHandle;
    // Without this, bytes left from an earlier exchange would shift the record and spoil its sum.
    drainRx(slot);
    std::uint32_t written = 0;
    if (const std::uint32_t status = sendCommand(slot, kStatusCommand, kStatusArgument, written); status != FT_OK)
        return static_cast<int>(status);
    shared::WordSumRecord& record = slots_[slot].status;
    if (const int read = readWordSumRecord(slot, recordBytes(record)); read != result::kOk) {
        drainRx(slot);
        return read;
    }
    if (!record.sumMatches()) {
        if (const int resent = resendStatus(slot); resent != result::kOk)
            return resent;
        // The record is tested again as it is: the answer to the second request is left to
        // the next drain.
        if (!record.sumMatches()) {
            drainRx(slot);
            DWORD queued = 0;
            nodes_.queueStatus(slot, queued);
            return result::kBadReply;
        }
    }
    adjustStatus(slot);
    return result::kOk;
}

// Sends the status request once more without reading the answer; kOk means only that the whole
// frame was written. Driver errors and short writes both give kResendShort.
int InstrumentProbe::resendStatus(int slot) const
{
    drainRx(slot);
    std::uint32_t written = 0;
    const std::uint32_t status = sendCommand(slot, kStatusCommand, kStatusArgument, written);
    if (status == FT_OK && written >= sizeof(shared::DeviceCommand))
        return result::kOk;
    drainRx(slot);
    return result::kResendShort;
}

// Patches the record in place after its sum was checked, so the stored words need not match their
// sum any more.
void InstrumentProbe::adjustStatus(int slot) const
{
    SlotRecord& record = slots_[slot];
    auto& words = record.status.words;
    // A count of 0, a count above 64 or an instrument without radio is taken as one module: radio
    // 0 with 5 modules gives 1, radio 1 with 64 modules stays 64.
    if (words[kActiveModulesWord] == 0 || words[kActiveModulesWord] > kMaxModules || words[kRadioWord] == 0)
        words[kActiveModulesWord] = 1;
    // The counter keeps its last value while no acquisition runs. High word 2 and low word 5 give
    // 2 * 65536 + 5 = 131077.
    if (words[kAcquiringWord] != 0)
        record.sampleCounter = std::uint32_t{words[kCounterHighWord]} << 16 | words[kCounterLowWord];
    // Replaces the reported channel word by a computed one: words 5, 6 and 7 holding 1, 1 and 0,
    // with 2 in word 8 and 1 in word 19, give 3 * 2 + 2 + 1 = 9.
    words[kChannelsWord] = static_cast<std::uint16_t>(3 * (words[5] + words[6] + words[7]) + words[8] + words[19]);
}

// The enumerator's value is the argument of the command. A destination that is too small gets 0
// before anything is sent. No terminating NUL is written, and a caller has a usable text only when
// the result equals the full length.
std::size_t InstrumentProbe::readIdentity(int slot, IdentityKind kind, std::span<char> destination) const
{
    if (!nodes_.libraryLoaded() || !nodes_.hasHandle(slot))
        return 0;
    const std::size_t expected = kind == IdentityKind::Serial ? kSerialLength : kVersionLength;
    if (destination.size() < expected)
        return 0;
    drainRx(slot);
    std::uint32_t written = 0;
    if (sendCommand(slot, 2, static_cast<int>(kind), written) != FT_OK)
        return 0;
    const std::span<char> text = destination.first(expected);
    DWORD received = 0;
    if (nodes_.read(slot, std::span(reinterpret_cast<std::uint8_t*>(text.data()), expected), received) != FT_OK)
        return 0;
    if (received < expected)
        return received;
    // The cast keeps bytes from 0x80 up from turning negative where char is signed, which would
    // reject them. A NUL counts as a control byte, so NUL padding fails the text.
    const bool printable = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x20; });
    if (!printable)
        return 0;
    shared::swapTextPairs(text);
    return expected;
}

// Reads just the head and leaves the sectors behind it in the queue for the caller. The count is
// set only on kOk and is not range-checked here.
int InstrumentProbe::readSectorHead(int slot, std::uint16_t& count) const
{
    shared::SectorReplyHead head{};
    DWORD received = 0;
    const FT_STATUS status = nodes_.read(slot, std::span(reinterpret_cast<std::uint8_t*>(&head), sizeof head), received);
    if (status != FT_OK)
        return static_cast<int>(status);
    if (received != sizeof head || !head.marked())
        return result::kBadReply;
    count = head.count;
    return result::kOk;
}

// The order is fixed: commands 7 and 8, the address packet, command 13, then the reply head and
// one sector. The first failure ends the exchange.
int InstrumentProbe::readSiteBlock(int slot, shared::NameData& site) const
{
    if (!nodes_.hasHandle(slot))
        return result::kNoHandle;
    std::uint32_t written = 0;
    for (const auto& [command, argument] : {std::pair{7, 1}, std::pair{8, 0}}) {
        if (const std::uint32_t status = sendCommand(slot, command, argument, written); status != FT_OK)
            return static_cast<int>(status);
    }
    const shared::AddressPacket packet = shared::makeAddressPacket(kSiteBlockAddress, 1);
    DWORD sent = 0;
    if (const FT_STATUS status = nodes_.write(slot, std::span(reinterpret_cast<const std::uint8_t*>(&packet), sizeof packet), sent);
        status != FT_OK)
        return static_cast<int>(status);
    if (const std::uint32_t status = sendCommand(slot, 13, 0, written); status != FT_OK)
        return static_cast<int>(status);

    std::uint16_t count = 0;
    if (const int head = readSectorHead(slot, count); head != result::kOk)
        return head;
    // One sector was asked for, and the block below has room for just one.
    if (count != 1)
        return result::kBadReply;
    std::array<std::uint8_t, shared::kSectorSize> block{};
    DWORD received = 0;
    if (const FT_STATUS status = nodes_.read(slot, block, received); status != FT_OK)
        return static_cast<int>(status);
    // A sector that comes short leaves site as the caller passed it.
    if (received < block.size())
        return result::kOk;
    // The swap covers the whole sector and comes before the comparison, so both the title and the
    // name data behind it are in reading order.
    shared::swapTextPairs(std::span(block));
    const std::string_view title(reinterpret_cast<const char*>(block.data()), kSiteTitle.size());
    if (title == kSiteTitle)
        std::memcpy(&site, block.data() + kSiteTitle.size(), sizeof site);
    else
        site = shared::NameData::defaults();
    return result::kOk;
}

int InstrumentProbe::getHeaderFileZV(int slot, int partition) const
{
    if (!nodes_.hasHandle(slot))
        return result::kNoHandle;
    // Comes from the last status, so readStatus must have run. A word of 0x0103 gives 3, which
    // admits partitions 0 to 3; before the first status only partition 0 passes.
    const int partitions = slots_[slot].status.words[kPartitionsWord] & 0xFF;
    if (partition < 0 || partition > partitions)
        return result::kBadPartition;
    drainRx(slot);
    log_.write("Lock getHeaderFileZV");
    // Held for the whole exchange. The mutex is recursive, so a thread that already holds it may
    // call this method.
    const std::lock_guard guard(fileLock_);
    const int outcome = readHeaderRegion(slot, partition);
    log_.write("Unlock getHeaderFileZV");
    return outcome;
}

int InstrumentProbe::readHeaderRegion(int slot, int partition) const
{
    std::uint32_t written = 0;
    // Only the last two decimal digits are sent: partition 103 goes out as 3.
    if (const std::uint32_t status = sendCommand(slot, 14, partition % 100, written); status != FT_OK)
        return static_cast<int>(status);
    std::uint16_t count = 0;
    // The count comes from the instrument and sizes the span below, so it is bounded before use to
    // keep the region inside the image.
    if (readSectorHead(slot, count) != result::kOk || count == 0 || count > kHeaderRegionSectors) {
        drainRx(slot);
        return result::kBadReply;
    }
    const std::span<std::uint8_t> region =
        std::span(slots_[slot].headerImage).subspan(SlotRecord::kHeaderRegionOffset, std::size_t{count} * shared::kSectorSize);
    DWORD received = 0;
    // The sectors land directly in the stored image, so a failed read may already have replaced
    // part of the previous one.
    if (nodes_.read(slot, region, received) != FT_OK || received < region.size()) {
        drainRx(slot);
        return result::kBadReply;
    }
    if (!std::equal(shared::kIdentityMarker.begin(), shared::kIdentityMarker.end(), region.begin(),
                    [](char expected, std::uint8_t byte) { return static_cast<std::uint8_t>(expected) == byte; })) {
        drainRx(slot);
        return result::kUnmarkedHeader;
    }
    applyChannelDefaults(slot);
    return result::kOk;
}

// Fills only fields that are zero, so a second call changes nothing. Descriptor 4, for example,
// lies at 0x4400 + 4 * 32 = 0x4480 and gets a range of 2000000 if it has none.
void InstrumentProbe::applyChannelDefaults(int slot) const
{
    std::vector<std::uint8_t>& image = slots_[slot].headerImage;
    for (std::size_t i = 0; i < kDefaultedDescriptors; ++i) {
        std::uint8_t* descriptor = image.data() + kChannelTableOffset + i * kDescriptorSize;
        if (shared::readW32(descriptor + kDigitalMaximumAt) == 0)
            shared::writeW32(descriptor + kDigitalMaximumAt, kDefaultDigitalMaximum);
        if (shared::readW32(descriptor + kRangeAt) == 0)
            shared::writeW32(descriptor + kRangeAt, defaultRange(i));
    }
}

}  // namespace bridge
