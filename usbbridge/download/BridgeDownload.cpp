/*
 * Copies a recording partition from an instrument into a trace file and repairs the file's header.
 * A start or abort call picks the slots and hands each to a worker thread; the download worker
 * claims the record, reads the header, creates the file and then requests sector ranges, appending
 * the blocks as they arrive. The record's atomic state links the threads: an abort sets
 * kAbortRequested and the reading worker stops when it sees it. The file mutex guards the file and
 * the header changes made here, while the shared download lock keeps a request and an abort from
 * mixing their commands.
 */
#include "usbbridge/download/BridgeDownload.h"

#include "platform/time/Clock.h"
#include "shared/BridgeMessages.h"
#include "shared/ByteOrder.h"
#include "shared/WireRecords.h"
#include "usbbridge/download/DownloadLink.h"
#include "usbbridge/download/DownloadNaming.h"
#include "usbbridge/host/LogWriter.h"
#include "usbbridge/host/Notifier.h"
#include "usbbridge/host/PathSettings.h"
#include "usbbridge/link/DeviceLists.h"
#include "usbbridge/link/InstrumentWords.h"
#include "usbbridge/link/SlotRecords.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <vector>

namespace bridge {

namespace {

// Fields of the header image (offsets as in the trace file).
constexpr std::size_t kChannelsAt = 0x402C;
constexpr std::size_t kBaseAt = 0x4194;
constexpr std::size_t kWrittenAt = 0x4200;
constexpr std::size_t kFinishedAt = 0x4204;
constexpr std::size_t kSamplesAt = 0x4206;
constexpr std::size_t kLostAt = 0x420C;
constexpr std::size_t kFinishTimeAt = 0x4220;
constexpr std::size_t kLengthAt = 0x422C;
constexpr std::size_t kWrapAt = 0x4230;
// The 1024 bytes from 0x4000 to 0x43FF take in every field offset above, 0x402C to 0x4230, so one
// write renews all the changed counts.
constexpr std::size_t kPatchAt = 0x4000;
constexpr std::size_t kPatchSize = 1024;
// The bridge's trace header is 6 bytes short of the control's 0xC000.
constexpr std::size_t kHeaderImageBytes = 49146;

constexpr std::uint32_t kHeaderSectors = 32;
constexpr std::size_t kSectorBytes = 512;
// Equal to 128 sectors; a reply announcing more is refused before its data is read.
constexpr std::size_t kMaxBlockBytes = 65536;

constexpr std::uint32_t kDownloadFlag = 0x01;
constexpr std::size_t kDownloadSerialLength = 16;

constexpr std::int32_t kThreadStarted = 46;
constexpr std::int32_t kThreadNotStarted = 30;
constexpr std::int32_t kStatusKind = 14;
constexpr std::int32_t kFinishedMessage = 5;
constexpr std::int32_t kNoFile = 36;

// Low part of a download message's first parameter. The value beside it is a code for kStopped,
// the total for kBytes, and the bytes still to come for kLeft and kAborted.
enum Kind { kStopped = 1, kBytes = 2, kLeft = 3, kDone = 4, kAborted = 5 };
// The value 1 occurs twice without a clash: kNotCreated goes out in a kStopped download message,
// kAppendFailed in a status message.
enum Code : std::int32_t {
    kNotCreated = 1,
    kEmpty = 5,
    kBadPartition = 6,
    kShort = 31,
    kBadReply = 35,
    kBusy = 40,
    kAppendFailed = 1,
};

// Two decimal digits, one per four bits: 37 becomes 0x37, and the year 2025 loses its century and
// becomes 0x25.
std::uint16_t toBcd(int value)
{
    value %= 100;
    return static_cast<std::uint16_t>((value / 10) << 4 | value % 10);
}

// With length 5000, written 6200 and 8 channels the result is 1200 x 512 / 16 = 38,400. It is
// exact while fewer than 8,388,608 sectors were overwritten. Channels must not be 0, which the
// caller checks.
std::uint32_t wrappedLostSamples(std::uint32_t length, std::uint32_t written, std::uint32_t channels)
{
    // Unsigned 32-bit on purpose: length x 8,388,607 x 512 is -length x 512 modulo 2^32, so this
    // is (written - length) x 512 / (2 x channels), the samples the ring overwrote. In 64 bits
    // the same expression would be far too large.
    const std::uint32_t sum = length * 8388607u + written;
    return sum * 512u / (2u * channels);
}

}  // namespace

BridgeDownload::BridgeDownload(Parts parts, const platform::Clock& clock)
    : parts_(parts), clock_(&clock)
{
}

// The workers use this object and its records, so they have to be joined before the members go
// away.
BridgeDownload::~BridgeDownload()
{
    stop();
}

// Held as a pointer, so the clock must outlive its use by the workers and by finishTrcFile.
void BridgeDownload::setClock(const platform::Clock& clock)
{
    clock_ = &clock;
}

const BridgeDownload::DownloadRecord& BridgeDownload::record(int slot) const
{
    return records_[static_cast<std::size_t>(slot)];
}

// Slot and kind share one parameter: slot 3 with kLeft gives 3 x 65,536 + 3 = 196,611.
void BridgeDownload::postDownload(int slot, int kind, std::int32_t value) const
{
    parts_.notifier.post(shared::WEPM_DOWNLOAD, static_cast<std::uint32_t>(slot) * 65536u + static_cast<std::uint32_t>(kind),
                         value);
}

void BridgeDownload::postStatus(int slot, std::int32_t code) const
{
    parts_.notifier.post(shared::WEPM_STATUS, static_cast<std::uint32_t>(slot) * 65536u + kStatusKind, code);
}

// A slot takes part if its node handle is open, its download flag is set and its last stored
// status shows no acquisition. Starts and aborts use the same test.
bool BridgeDownload::qualifies(int slot) const
{
    const auto& current = parts_.lists.current();
    return parts_.link.hasHandle(slot) && (current.flags[static_cast<std::size_t>(slot)] & kDownloadFlag) != 0
        && parts_.records[slot].status.words[kAcquiringWord] == 0;
}

template <typename Visit>
void BridgeDownload::forSelectedSlots(const char* serial, Visit visit) const
{
    if (!serial)
        return;
    // A string of exactly 16 characters names one instrument, and if that one is not found or does
    // not qualify, nothing is visited. Other lengths, the empty string included, lead to the walk
    // over several slots below.
    if (::strnlen(serial, kDownloadSerialLength + 1) == kDownloadSerialLength) {
        const int position = parts_.lists.findSerial(serial);
        if (position >= 0 && qualifies(position))
            visit(position);
        return;
    }
    // The cap keeps the slot index inside the per-slot arrays whatever the count says.
    const auto openCount = static_cast<int>(std::min<std::uint32_t>(parts_.lists.current().openCount, SlotRecords::kSlots));
    for (int slot = 0; slot < openCount; ++slot) {
        if (qualifies(slot))
            visit(slot);
    }
}

// The return value is 0 even if no slot qualified; success and refusal arrive as messages from the
// worker. A worker that cannot be started causes a pause and no message.
std::int32_t BridgeDownload::startDownloadZV(const char* serial, std::int16_t partition)
{
    forSelectedSlots(serial, [this, partition](int slot) {
        DownloadRecord& record = records_[static_cast<std::size_t>(slot)];
        record.slot = slot;
        if (record.workers.start([this, slot, partition] { downloadThread(slot, partition); }))
            postStatus(slot, kThreadStarted);
        else
            std::this_thread::sleep_for(parts_.timing.downloadRetryPause);
    });
    return 0;
}

// The abort runs on its own worker because it can wait for the download lock and then sleeps while
// the instrument settles.
std::int32_t BridgeDownload::abortDownloadZV(const char* serial)
{
    forSelectedSlots(serial, [this](int slot) {
        DownloadRecord& record = records_[static_cast<std::size_t>(slot)];
        const auto& serials = parts_.lists.current().serial[static_cast<std::size_t>(slot)];
        // Built with an explicit size, since the stored serial need not end in a null, which
        // findSerial's C string requires.
        const std::string text(serials.data(), serials.size());
        if (const int position = parts_.lists.findSerial(text.c_str()); position >= 0)
            record.slot = position;
        postStatus(slot, record.workers.start([this, slot] { abortThread(slot); }) ? kThreadStarted : kThreadNotStarted);
    });
    return 0;
}

void BridgeDownload::downloadThread(int slot, std::int16_t partition)
{
    DownloadRecord& record = records_[static_cast<std::size_t>(slot)];
    // Sent before the claim, so a second start on a busy slot first reports the running copy's
    // remaining bytes and then kStopped with kBusy.
    postDownload(slot, kBytes, static_cast<std::int32_t>(record.byteCount.load()));
    if (const std::int32_t refused = claimAndCheck(slot, partition); refused != 0) {
        postDownload(slot, kStopped, refused);
        return;
    }
    closeFile(slot);
    if (!createFile(slot)) {
        record.state = kIdle;
        postDownload(slot, kStopped, kNotCreated);
        return;
    }
    const std::uint8_t* image = parts_.records[slot].headerImage.data();
    const std::uint32_t base = shared::readW32(image + kBaseAt);
    const std::uint32_t written = shared::readW32(image + kWrittenAt);
    const std::uint32_t length = shared::readW32(image + kLengthAt);
    const std::uint32_t wrap = shared::readW32(image + kWrapAt);
    // Counts the header and the recorded part, at most one full ring. With base 64, written 1000
    // and length 5000 it is (64 + 1000 + 32) x 512 = 561,152 bytes. readBlocks counts it down for
    // the progress messages.
    record.byteCount = (base + std::min(written, length) + kHeaderSectors) * static_cast<std::uint32_t>(kSectorBytes);
    postDownload(slot, kBytes, static_cast<std::int32_t>(record.byteCount.load()));
    readSegments(slot, base, written, length, wrap);
    closeFile(slot);
    // A failed request leaves kFailed and an abort leaves kAbortRequested, so neither is reported
    // as done.
    if (record.state == kReading)
        postDownload(slot, kDone, 0);
    // Going idle is the last step: it frees the record for the next claim, which must not happen
    // while this worker still uses the file.
    record.state = kIdle;
}

// Returns 0 with the record held in kOpening, or a refusal code. Except for kBusy, where the
// record belongs to another worker, a refusal sets it back to idle.
std::int32_t BridgeDownload::claimAndCheck(int slot, std::int16_t partition)
{
    DownloadRecord& record = records_[static_cast<std::size_t>(slot)];
    std::int32_t idle = kIdle;
    // Test and claim in one step, so that of two quick starts only one passes.
    if (stopping_ || !record.state.compare_exchange_strong(idle, kOpening))
        return kBusy;
    // Set after the claim, so a refused second start cannot change the partition that a running
    // copy puts into each request.
    record.partition = partition;
    const int partitions = parts_.records[slot].status.words[kPartitionsWord] & 0xFF;
    std::int32_t refused = 0;
    if (record.partition == 0 || record.partition > partitions)
        refused = kBadPartition;
    else if (const int header = parts_.link.readHeader(slot, record.partition); header != 0)
        refused = header;
    else if (shared::readW32(parts_.records[slot].headerImage.data() + kWrittenAt) == 0)
        refused = kEmpty;
    if (refused != 0)
        record.state = kIdle;
    return refused;
}

bool BridgeDownload::createFile(int slot)
{
    DownloadRecord& record = records_[static_cast<std::size_t>(slot)];
    const std::string path = DownloadNaming::makePath(parts_.paths.traceFolder(), parts_.records[slot].headerImage,
                                                      record.partition, clock_->localNow());
    if (path.empty())
        return false;
    // The file is opened outside the mutex and moved in once it is good, so a failure leaves the
    // record's file and path untouched. An existing file of that name is emptied.
    PosixFile file(path, O_RDWR | O_CREAT | O_TRUNC);
    if (!file.isOpen())
        return false;
    const std::lock_guard guard(record.fileMutex);
    record.file = std::move(file);
    record.path = path;
    return true;
}

// With base 64, length 5000, written 6200 and wrap 1200, the requests are 96 sectors from 0, 3800
// from 1296 and 1200 from 96. Together that is 5096 sectors, the total downloadThread announced. A
// failed request stops the rest, and the header is patched after all three have succeeded.
void BridgeDownload::readSegments(int slot, std::uint32_t base, std::uint32_t written, std::uint32_t length,
                                  std::uint32_t wrap)
{
    if (written <= length) {
        readSegment(slot, 0, written + base + kHeaderSectors);
        return;
    }
    // The ring wrapped: the header, then the older part from the wrap point, then the newer.
    // A wrap sector past the ring's end would make the older part's length run backwards.
    wrap = std::min(wrap, length);
    if (readSegment(slot, 0, base + kHeaderSectors) && readSegment(slot, wrap + base + kHeaderSectors, length - wrap)
        && readSegment(slot, base + kHeaderSectors, wrap))
        patchWrappedHeader(slot, written, length);
}

bool BridgeDownload::readSegment(int slot, std::uint32_t start, std::uint32_t length)
{
    DownloadRecord& record = records_[static_cast<std::size_t>(slot)];
    std::int32_t state = record.state;
    // A plain store could overwrite an abort that arrives just before it. A failed exchange
    // reloads the state, and the loop checks it for an abort again.
    do {
        if (state == kAbortRequested)
            return false;
    } while (!record.state.compare_exchange_weak(state, kReading));
    record.segmentStart = start;
    record.segmentLength = length;
    if (sendRequest(slot, start, length) != 0) {
        record.state = kFailed;
        return false;
    }
    return readBlocks(slot);
}

// Returns the first nonzero link status, or 0 once the whole sequence has been sent.
std::uint32_t BridgeDownload::sendRequest(int slot, std::uint32_t start, std::uint32_t length)
{
    if (const std::uint32_t status = parts_.link.sendCommand(slot, 41, 1); status != 0)
        return status;
    // Held up to the final command 17, so that abortThread, which sends its own 17 under this
    // lock, cannot cut into a half-sent request.
    const std::lock_guard guard(parts_.downloadLock);
    for (const auto& [command, argument] : {std::pair{7, 1}, std::pair{8, 0}}) {
        if (const std::uint32_t status = parts_.link.sendCommand(slot, command, argument); status != 0)
            return status;
    }
    shared::RangePacket packet = shared::rangePacketTemplate();
    shared::writeU32Be(packet.first.data(), start);
    // The field called last receives the number of sectors, not the last sector: 3800 sectors from
    // 1296 are sent as 1296 and 3800.
    shared::writeU32Be(packet.last.data(), length);
    if (const std::uint32_t status =
            parts_.link.writeBytes(slot, std::span(reinterpret_cast<const std::uint8_t*>(&packet), sizeof packet));
        status != 0)
        return status;
    return parts_.link.sendCommand(slot, 17, records_[static_cast<std::size_t>(slot)].partition % 100);
}

// Reports the code, then stops the transfer from the worker itself. The state this leaves keeps
// downloadThread from posting kDone. The result is always false, so readBlocks can return it
// directly.
bool BridgeDownload::failBlock(int slot, std::int32_t code)
{
    // A read cut short by an abort request is the abort itself, already sent and reported.
    if (records_[static_cast<std::size_t>(slot)].state == kAbortRequested)
        return false;
    postStatus(slot, code);
    abortThread(slot);
    return false;
}

// Sectors past the asked range are no answer to it: in the file they would push every later
// byte out of its place.
bool BridgeDownload::readBlocks(int slot)
{
    DownloadRecord& record = records_[static_cast<std::size_t>(slot)];
    // In 64 bits, since a range of 8,388,608 sectors or more would overflow 32 bits.
    std::uint64_t bytesLeft = std::uint64_t{record.segmentLength} * kSectorBytes;
    std::vector<std::uint8_t> block;
    // Each round takes a reply head, its sectors, and an answering command. A marked head with
    // count 0 ends the range and is the one way to return true; a state other than kReading ends
    // the loop with false.
    while (record.state == kReading) {
        shared::SectorReplyHead head{};
        std::uint32_t received = 0;
        if (parts_.link.read(slot, std::span(reinterpret_cast<std::uint8_t*>(&head), sizeof head), received) != 0
            || received < sizeof head)
            return failBlock(slot, kShort);
        if (!head.marked())
            return failBlock(slot, kBadReply);
        if (head.count == 0) {
            parts_.log.write("Fine richiesta dati");
            return true;
        }
        const std::size_t bytes = std::size_t{head.count} * kSectorBytes;
        // Checked before the buffer grows: a count of 128 gives 65,536 bytes and passes, 129 gives
        // 66,048 and is refused.
        if (bytes > kMaxBlockBytes || bytes > bytesLeft)
            return failBlock(slot, kBadReply);
        bytesLeft -= bytes;
        block.resize(bytes);
        if (const std::uint32_t status = parts_.link.read(slot, block, received); status != 0)
            return failBlock(slot, static_cast<std::int32_t>(status));
        if (received < bytes)
            return failBlock(slot, kShort);
        if (!appendBlock(slot, block))
            return failBlock(slot, kAppendFailed);
        // Lowered after the append, so that kLeft counts a block as done when the file has taken
        // it.
        record.byteCount -= static_cast<std::uint32_t>(bytes);
        postDownload(slot, kLeft, static_cast<std::int32_t>(record.byteCount.load()));
        if (const std::uint32_t status = parts_.link.sendCommand(slot, 41, 1); status != 0)
            return failBlock(slot, static_cast<std::int32_t>(status));
    }
    return false;
}

// Fails once finishTrcFile has closed the file, so finishing during a copy makes the next block
// end that copy through failBlock.
bool BridgeDownload::appendBlock(int slot, std::span<const std::uint8_t> bytes)
{
    DownloadRecord& record = records_[static_cast<std::size_t>(slot)];
    const std::lock_guard guard(record.fileMutex);
    return record.file.isOpen() && record.file.append(bytes);
}

// The file now holds the older part first, so the wrap field takes the ring length. With length
// 5000, written 6200 and 8 channels, samples become 5000 x 512 / 16 = 160,000 and lost samples
// 38,400.
void BridgeDownload::patchWrappedHeader(int slot, std::uint32_t written, std::uint32_t length)
{
    DownloadRecord& record = records_[static_cast<std::size_t>(slot)];
    // The image is also what finishTrcFile rewrites, under the same lock.
    const std::lock_guard guard(record.fileMutex);
    std::uint8_t* image = parts_.records[slot].headerImage.data();
    const std::uint32_t channels = shared::readU16Le(image + kChannelsAt);
    // Without channels nothing is divided; the counts are written as 0.
    const std::uint32_t samples = channels == 0 ? 0 : length * static_cast<std::uint32_t>(kSectorBytes) / (2 * channels);
    const std::uint32_t lost = channels == 0 ? 0 : wrappedLostSamples(length, written, channels);
    shared::writeW32(image + kSamplesAt, samples);
    shared::writeW32(image + kWrapAt, length);
    shared::writeW32(image + kLostAt, lost);
    if (record.file.isOpen())
        record.file.writeAt(kPatchAt, std::span(image + kPatchAt, kPatchSize));
}

void BridgeDownload::closeFile(int slot)
{
    DownloadRecord& record = records_[static_cast<std::size_t>(slot)];
    const std::lock_guard guard(record.fileMutex);
    record.file.close();
}

// Runs on an abort worker, on a failing download worker, or in stop. It does not set the record
// back to idle; the download worker does that when it ends.
void BridgeDownload::abortThread(int slot)
{
    DownloadRecord& record = records_[static_cast<std::size_t>(slot)];
    if (record.state == kIdle)
        return;
    std::uint32_t status = 0;
    {
        const std::lock_guard guard(parts_.downloadLock);
        // Set before the stop command goes out, so a read cut short by that command already finds
        // the abort in failBlock.
        record.state = kAbortRequested;
        if (!parts_.link.hasHandle(slot))
            return;
        status = parts_.link.sendCommand(slot, 17, 0);
    }
    postDownload(slot, kAborted, static_cast<std::int32_t>(record.byteCount.load()));
    if (status == 0) {
        // The pause lets sectors still under way arrive, so that the drain removes them and the
        // next reply does not begin with old data.
        std::this_thread::sleep_for(parts_.timing.abortSettle);
        parts_.link.drainRx(slot);
    }
}

// Closes the file and derives its counts from its size, so it also suits a copy that was cut
// short. The finished message is posted even if the header write fails; the return value tells the
// difference.
std::int32_t BridgeDownload::finishTrcFile(int slot)
{
    DownloadRecord& record = records_[static_cast<std::size_t>(slot)];
    const std::lock_guard guard(record.fileMutex);
    if (!record.file.isOpen())
        return kNoFile;
    const QDateTime now = clock_->localNow();
    const std::int64_t size = record.file.size();
    std::uint8_t* image = parts_.records[slot].headerImage.data();
    const int values[] = {now.time().second(), now.time().minute(), now.time().hour(),
                          now.date().day(),    now.date().month(),  now.date().year()};
    // Six 16-bit values fill 0x4220 to 0x422B and end right before the length field at 0x422C.
    for (std::size_t i = 0; i < std::size(values); ++i)
        shared::writeU16Le(image + kFinishTimeAt + 2 * i, toBcd(values[i]));
    shared::writeU16Le(image + kFinishedAt, 1);
    const std::uint32_t channels = shared::readU16Le(image + kChannelsAt);
    // A file shorter than the header counts as 0 samples. A size of 1,049,146 with 8 channels
    // leaves 1,000,000 bytes, or 62,500 samples per channel.
    const std::int64_t sampleBytes = std::max<std::int64_t>(0, size - static_cast<std::int64_t>(kHeaderImageBytes));
    const auto samples = channels == 0 ? 0u : static_cast<std::uint32_t>(sampleBytes / channels / 2);
    shared::writeW32(image + kSamplesAt, samples);
    // Rounded up to whole groups of 512: 62,500 samples give 123.
    shared::writeW32(image + kWrittenAt, (samples + 511) / 512);
    const bool written = record.file.writeAt(0, std::span(image, kHeaderImageBytes));
    record.file.close();
    parts_.notifier.post(shared::WEPM_MSG, static_cast<std::uint32_t>(slot), kFinishedMessage);
    return written ? 1 : 0;
}

// Asks nothing to stop, so a running copy is waited for to its natural end.
void BridgeDownload::joinWorkers(int slot)
{
    records_[static_cast<std::size_t>(slot)].workers.joinAll();
}

// Claims are refused first, then every slot is told to abort before any is joined, so the copies
// wind down side by side. The flag is cleared at the end, which makes the object usable again
// after reset.
void BridgeDownload::stop()
{
    stopping_ = true;
    for (int slot = 0; slot < static_cast<int>(records_.size()); ++slot)
        abortThread(slot);
    for (DownloadRecord& record : records_)
        record.workers.joinAll();
    stopping_ = false;
}

void BridgeDownload::reset()
{
    // Must come first, because the segment fields cleared below are plain integers that a running
    // worker writes.
    stop();
    for (DownloadRecord& record : records_) {
        record.slot = 0;
        record.partition = 0;
        record.segmentStart = 0;
        record.segmentLength = 0;
        record.state = kIdle;
        record.byteCount = 0;
        const std::lock_guard guard(record.fileMutex);
        record.file.close();
    }
}

}  // namespace bridge
