/*
 * Plays the instrument's side of a partition download from memory. Commands and packets arriving
 * through the link queue reply bytes in `pending_`, and `read` hands them out in order. The
 * download's worker and the test thread meet here, so the transfer state is guarded by `mutex_`,
 * and one condition variable announces every change that a waiter looks for. The memory and the
 * fault settings are written without that lock, so they have to be in place before a download
 * starts.
 */
#include "tests/bridge/FakeDownloadLink.h"

#include "shared/ByteOrder.h"
#include "shared/IdentityMarker.h"

#include <algorithm>
#include <cstdio>

namespace zvtest {

namespace {

// Sector 32 at 512 bytes is byte 0x4000, the same place as `kRegionOffset`; the two constants must
// change together.
constexpr std::uint32_t kHeaderRegionSector = 32;
constexpr std::size_t kRegionBytes = 64 * FakeDownloadLink::kSectorBytes;
constexpr std::size_t kRegionOffset = 0x4000;

}  // namespace

// Keeps a reference, so the records must outlive this link.
FakeDownloadLink::FakeDownloadLink(bridge::SlotRecords& records)
    : records_(records)
{
}

void FakeDownloadLink::setPartition(const Partition& partition)
{
    // At least 96 sectors, so that the header region (sectors 32 to 95) fits even for a tiny
    // partition: base 0 and length 10 would otherwise give 42. The defaults give 64 + 32 + 1000 =
    // 1096.
    const std::uint32_t sectors = std::max(partition.base + kHeaderRegionSector + partition.length, 96u);
    memory_.assign(std::size_t{sectors} * kSectorBytes, 0);
    for (std::uint32_t s = 0; s < sectors; ++s) {
        // Adding the high part of the sector number to the odd bytes keeps sectors 256 apart
        // distinct, as 7 * 256 vanishes in the low byte. Sector 300 at byte 5 gives 2100 + 2 + 1 =
        // 2103, stored as 0x37.
        for (std::size_t i = 0; i < kSectorBytes; ++i)
            memory_[s * kSectorBytes + i] = static_cast<std::uint8_t>((s * 7 + i / 2 + (i % 2 ? s >> 8 : 0)) & 0xFF);
    }
    // The header fields go in after the fill, which would otherwise overwrite them.
    std::uint8_t* region = memory_.data() + kRegionOffset;
    std::copy(shared::kIdentityMarker.begin(), shared::kIdentityMarker.end(), region);
    shared::writeU16Le(region + 0x2C, partition.channels);
    shared::writeW32(region + 0x194, partition.base);
    // The serial is stored with the two bytes of each word swapped: "QM3/2001" becomes "MQ/30210".
    // A short serial is padded with blanks, a long one cut at 16.
    for (std::size_t i = 0; i < 16; ++i)
        region[0x1F0 + (i ^ 1)] = static_cast<std::uint8_t>(i < partition.serial.size() ? partition.serial[i] : ' ');
    shared::writeW32(region + 0x200, partition.written);
    shared::writeW32(region + 0x22C, partition.length);
    shared::writeW32(region + 0x230, partition.wrap);
}

// Does no range check: first + count must stay within the memory made by setPartition.
std::vector<std::uint8_t> FakeDownloadLink::rangeSectors(std::uint32_t first, std::uint32_t count) const
{
    const auto begin = memory_.begin() + static_cast<std::ptrdiff_t>(std::size_t{first} * kSectorBytes);
    return {begin, begin + static_cast<std::ptrdiff_t>(std::size_t{count} * kSectorBytes)};
}

void FakeDownloadLink::holdAfterBlock(int k)
{
    const std::lock_guard guard(mutex_);
    holdAfter_ = k;
    // Clearing the earlier release lets a second hold work in the same test.
    released_ = false;
}

void FakeDownloadLink::release()
{
    const std::lock_guard guard(mutex_);
    released_ = true;
    // Waiters with different conditions share `changed_`, so all of them have to be woken.
    changed_.notify_all();
}

void FakeDownloadLink::waitUntilHeld()
{
    std::unique_lock lock(mutex_);
    // Has no time limit: if no read reaches the hold, this never returns.
    changed_.wait(lock, [this] { return held_; });
}

void FakeDownloadLink::waitUntilReceived(const std::string& frame)
{
    std::unique_lock lock(mutex_);
    // Frames are kept after they arrive, so a frame received before the call satisfies it at once.
    changed_.wait(lock, [&] { return std::find(received_.begin(), received_.end(), frame) != received_.end(); });
}

std::vector<std::string> FakeDownloadLink::received() const
{
    const std::lock_guard guard(mutex_);
    return received_;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> FakeDownloadLink::ranges() const
{
    const std::lock_guard guard(mutex_);
    return ranges_;
}

bool FakeDownloadLink::hasHandle(int /*slot*/) const
{
    return handle_;
}

std::uint32_t FakeDownloadLink::sendCommand(int /*slot*/, int command, int argument) const
{
    const std::lock_guard guard(mutex_);
    // Recorded before it is acted on, so commands that have no effect show up too.
    received_.push_back(std::to_string(command) + "," + std::to_string(argument));
    changed_.notify_all();
    if (command == 17 && argument != 0) {
        transferring_ = true;
        // The start command itself brings the first block; each 41 during the transfer asks for
        // one more.
        queueNextBlock();
    } else if (command == 17) {
        transferring_ = false;
    } else if (command == 41 && transferring_) {
        queueNextBlock();
    }
    return 0;
}

// The caller must hold `mutex_`. Queues a four-byte head, 'S', 'C' and the sector count with its
// low byte first, then the sectors. A 300-sector range in blocks of 128 goes out as 128, 128, 44
// and finally a head with count 0, which ends the transfer.
void FakeDownloadLink::queueNextBlock() const
{
    const std::uint32_t count = next_ < end_ ? std::min<std::uint32_t>(blockSectors_, end_ - next_) : 0;
    ++blocksSent_;
    const bool oversized = count > 0 && blocksSent_ == oversized_;
    const std::uint16_t announced = static_cast<std::uint16_t>(oversized ? 129 : count);
    for (const std::uint8_t byte : {std::uint8_t{'S'}, std::uint8_t{'C'}, static_cast<std::uint8_t>(announced & 0xFF),
                                    static_cast<std::uint8_t>(announced >> 8)})
        pending_.push_back(byte);
    const std::uint32_t sent = count > 0 && blocksSent_ == shortened_ ? count - 1 : count;
    const auto begin = memory_.begin() + static_cast<std::ptrdiff_t>(std::size_t{next_} * kSectorBytes);
    pending_.insert(pending_.end(), begin, begin + static_cast<std::ptrdiff_t>(std::size_t{sent} * kSectorBytes));
    // Moves on by the full count even for a shortened block, so the missing sector is not sent
    // later.
    next_ += count;
    if (count == 0)
        transferring_ = false;
}

std::uint32_t FakeDownloadLink::writeBytes(int /*slot*/, std::span<const std::uint8_t> bytes) const
{
    const std::lock_guard guard(mutex_);
    std::string text = "packet";
    for (const std::uint8_t byte : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", byte);
        text += hex;
    }
    received_.push_back(text);
    // A range request is recognised by its length alone: two lead bytes and a kind byte, then
    // start and count as big-endian 32-bit numbers, then two closing bytes.
    if (bytes.size() == 13) {
        const auto at = [&](std::size_t i) {
            return std::uint32_t{bytes[i]} << 24 | std::uint32_t{bytes[i + 1]} << 16 | std::uint32_t{bytes[i + 2]} << 8 | bytes[i + 3];
        };
        const std::uint64_t sectors = memory_.size() / kSectorBytes;
        next_ = at(3);
        // Added in 64 bits so that a large start and count cannot wrap around, then limited to the
        // memory: 1000 + 200 in a memory of 1096 sectors ends at 1096.
        end_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{next_} + at(7) + pastRanges_, sectors));
        blocksSent_ = 0;
        // Notes what was asked for, before any extension or limit.
        ranges_.emplace_back(at(3), at(7));
    }
    return 0;
}

std::uint32_t FakeDownloadLink::read(int /*slot*/, std::span<std::uint8_t> buffer, std::uint32_t& received) const
{
    std::unique_lock lock(mutex_);
    if (holdAfter_ && blocksSent_ > *holdAfter_ && !released_) {
        held_ = true;
        changed_.notify_all();
        // The wait gives up the mutex, so a stop command or a drain can still arrive while the
        // reader is held. The amount to hand out is therefore worked out only afterwards.
        changed_.wait(lock, [this] { return released_; });
        held_ = false;
    }
    // Never waits for data: an empty queue gives 0 bytes received and still status 0.
    const std::size_t count = std::min(buffer.size(), pending_.size());
    std::copy_n(pending_.begin(), count, buffer.begin());
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
    received = static_cast<std::uint32_t>(count);
    return 0;
}

void FakeDownloadLink::drainRx(int /*slot*/) const
{
    const std::lock_guard guard(mutex_);
    pending_.clear();
}

int FakeDownloadLink::readHeader(int slot, int /*partition*/) const
{
    if (headerResult_ != 0)
        return headerResult_;
    // Fills only the header region, at the same offset in the slot's image, and leaves the rest of
    // the image as it was. A non-zero header result returns earlier and copies nothing.
    std::copy_n(memory_.begin() + kRegionOffset, kRegionBytes, records_[slot].headerImage.begin() + kRegionOffset);
    return 0;
}

}  // namespace zvtest
