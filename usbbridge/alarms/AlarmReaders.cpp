/*
 * Reads alarm records from ".zvk" files by key range and keeps the per-slot file names, readers
 * and buffer pointers this needs. A name is set first, then an off-line buffer, and getAlarmFileZV
 * opens the slot's file, copies the matching records and closes it again. The range query works
 * apart from that, with a file of its own, and reports through the record given to
 * setRangeViewAlarm instead of its return value. Buffers and records belong to the caller; only
 * their addresses are kept here, so they must stay valid while registered.
 */
#include "usbbridge/alarms/AlarmReaders.h"

#include "shared/ZvkHeader.h"
#include "shared/ZvkModuleBlock.h"
#include "usbbridge/host/LogWriter.h"
#include "usbbridge/link/DeviceLists.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace bridge {

namespace {

// Negative results cannot be confused with a word count, which is 0 or more; getAlarmFileZV turns
// them all into 0.
constexpr std::int32_t kNoName = -36;
constexpr std::int32_t kNotAlarmFile = -35;
constexpr std::int32_t kNotOpened = -1;

// No operation sets a slot's channel count, so a record of the range reader is its key alone.
constexpr std::size_t kRecordWords = 1;
constexpr std::uint16_t kOffLineUnlocked = 65535;
// One pass reads 16384 one-word records, that is 32768 bytes.
constexpr std::size_t kChunkRecords = 16384;

// The range scan's view of the module block: 16-bit unit counts at 16 and 18, units of 40 bytes.
constexpr std::size_t kUnitsAt = 16;
constexpr std::size_t kStrideAt = 18;
constexpr std::size_t kUnitBytes = 40;

// Gives a plain record as raw bytes for readAt to fill, so the record's memory layout must match
// the file's.
template <typename Record>
std::span<std::uint8_t> writableBytesOf(Record& record)
{
    return {reinterpret_cast<std::uint8_t*>(&record), sizeof record};
}

}  // namespace

AlarmReaders::AlarmReaders(const DeviceLists& lists, LogWriter& log)
    : lists_(lists), log_(log)
{
}

bool AlarmReaders::valid(std::int32_t slot)
{
    return slot >= 0 && slot < kSlots;
}

// The name goes to slot 0 alone, so opening another slot ends with -36. The result counts the
// terminating NUL: "a.zvk" gives 6.
std::int32_t AlarmReaders::setFileNameZVK(const char* name)
{
    if (!name || *name == '\0')
        return 0;
    names_[0] = name;
    return static_cast<std::int32_t>(names_[0].size() + 1);
}

// Logs and closes a reader left open by an earlier call; the descriptor is logged first, while it
// still belongs to the open file.
void AlarmReaders::closeReaderLogged(int slot)
{
    if (readers_[static_cast<std::size_t>(slot)].isOpen()) {
        log_.writeFormatted("Close Read (error): %d", readers_[static_cast<std::size_t>(slot)].descriptor());
        readers_[static_cast<std::size_t>(slot)].close();
    }
}

// Leaves the slot's reader open only when it returns 0 or more; the caller must have checked the
// slot, as it indexes the arrays directly.
std::int32_t AlarmReaders::openZVKFileZV(int slot)
{
    platform::File& reader = readers_[static_cast<std::size_t>(slot)];
    if (names_[static_cast<std::size_t>(slot)].empty()) {
        reader.close();
        return kNoName;
    }
    closeReaderLogged(slot);
    log_.write("openZVKFileZV chiama CreateFile");
    if (!reader.openForReading(names_[static_cast<std::size_t>(slot)]))
        return kNotOpened;
    log_.writeFormatted("Open Read: %d", reader.descriptor());
    shared::ZVKHeader header{};
    const bool whole = reader.readAt(0, writableBytesOf(header)) == std::int64_t{sizeof header};
    const std::int64_t length = reader.size();
    // Rejecting an offset past the end keeps the subtraction below from going negative.
    if (!whole || !header.identified() || header.sections[shared::ZVKHeader::kEvents].offset > length) {
        log_.writeFormatted("Close Read (error file): %d", reader.descriptor());
        reader.close();
        return kNotAlarmFile;
    }
    const std::int64_t events = header.sections[shared::ZVKHeader::kEvents].offset;
    // Counts 16-bit words: a length of 1000 with events at 900 gives 50.
    const auto words = static_cast<std::int32_t>((length - events) / 2);
    if (words >= 1)
        reader.seek(events);
    return words;
}

// Copies records from the first key at or above from until a key reaches to, the buffer is full or
// the file ends, and returns how many were copied. An unknown slot, a missing buffer or a file
// that does not open gives 0.
std::int32_t AlarmReaders::getAlarmFileZV(std::int32_t slot, std::int32_t from, std::int32_t to)
{
    if (!valid(slot) || !offLine_[static_cast<std::size_t>(slot)])
        return 0;
    const std::int32_t words = openZVKFileZV(slot);
    if (words <= 0)
        return 0;
    platform::File& reader = readers_[static_cast<std::size_t>(slot)];
    auto* out = static_cast<std::uint8_t*>(offLine_[static_cast<std::size_t>(slot)]);
    std::vector<std::int16_t> chunk(kChunkRecords * kRecordWords);
    const std::span<std::uint8_t> chunkBytes(reinterpret_cast<std::uint8_t*>(chunk.data()), chunk.size() * 2);
    std::size_t copied = 0;
    bool copying = false;
    // Works back from the end to where the events start: 1000 - 50 * 2 = 900.
    for (std::int64_t at = reader.size() - std::int64_t{words} * 2;;) {
        // A failed read counts as no records and so ends the scan below.
        const std::size_t records = static_cast<std::size_t>(std::max<std::int64_t>(reader.readAt(at, chunkBytes), 0)) / (2 * kRecordWords);
        for (std::size_t r = 0; r < records; ++r) {
            const std::int16_t key = chunk[r * kRecordWords];
            // Once set this stays set, so a later smaller key is copied too. With from 10 and to
            // 20, the keys 5, 12, 8, 19, 20 copy 12, 8 and 19 and return 3.
            copying = copying || key >= from;
            if (!copying)
                continue;
            // Tested before the copy, so the buffer never receives more than 65536 words.
            if (key >= to || (copied + 1) * kRecordWords > kOffLineWords) {
                reader.close();
                return static_cast<std::int32_t>(copied);
            }
            std::memcpy(out + copied * kRecordWords * 2, &chunk[r * kRecordWords], kRecordWords * 2);
            ++copied;
        }
        // A pass that is not full has reached the end; if the data ends exactly with a pass, the
        // next read brings nothing and stops here.
        if (records < kChunkRecords)
            break;
        at += static_cast<std::int64_t>(chunkBytes.size());
    }
    reader.close();
    return static_cast<std::int32_t>(copied);
}

// An unknown serial returns the negative result of the lookup; otherwise the result is 0, and a
// file that cannot be read shows only as three zeros in the range record.
std::int32_t AlarmReaders::updateRangeInfoAlarmZV(const char* serial, std::int32_t from, std::int32_t to)
{
    const int slot = lists_.findSerial(serial);
    if (slot < 0)
        return slot;
    closeReaderLogged(slot);
    platform::File file;
    shared::ZVKHeader header{};
    shared::ZvkModuleBlock block{};
    if (!file.openForReading(names_[static_cast<std::size_t>(slot)]) || file.readAt(0, writableBytesOf(header)) != std::int64_t{sizeof header}
        || file.readAt(header.sections[shared::ZVKHeader::kModules].offset, writableBytesOf(block)) != std::int64_t{sizeof block}) {
        setRange(0, 0, 0);
        return 0;
    }
    scanRange(file, header, block, from, to);
    return 0;
}

// Looks for the first key at or above from. A key beyond to writes from, to and 0 to the range
// record; a key within the range, or none at all, leaves the record as it was.
void AlarmReaders::scanRange(const platform::File& file, const shared::ZVKHeader& header, const shared::ZvkModuleBlock& block,
                             std::int32_t from, std::int32_t to) const
{
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&block);
    std::uint16_t units = 0;
    std::uint16_t stride = 0;
    std::memcpy(&units, raw + kUnitsAt, sizeof units);
    std::memcpy(&stride, raw + kStrideAt, sizeof stride);
    const std::int64_t offset = header.sections[shared::ZVKHeader::kEvents].offset;
    const std::int64_t left = std::max<std::int64_t>(0, file.size() - offset);
    // Multiplied in 64 bits, as two 16-bit counts times 40 can exceed 32 bits, then capped by the
    // bytes left so that the counts cannot force a huge buffer. Units 10 and stride 3 give 1200
    // bytes.
    const auto blockBytes = static_cast<std::size_t>(
        std::min<std::int64_t>(left, std::int64_t{units} * stride * static_cast<std::int64_t>(kUnitBytes)));
    std::vector<std::int16_t> words(blockBytes / 2);
    // A key is followed by stride further words, so stride 3 tests words 0, 4, 8 and so on.
    const std::size_t step = std::size_t{stride} + 1;
    // The test for an empty buffer is needed: with no words each read would bring 0, the
    // short-read exit would not fire and the position would never move.
    for (std::int64_t at = offset; !words.empty() && at < file.size();) {
        const std::int64_t read = file.readAt(at, std::span(reinterpret_cast<std::uint8_t*>(words.data()), words.size() * 2));
        const std::size_t got = static_cast<std::size_t>(std::max<std::int64_t>(read, 0)) / 2;
        for (std::size_t i = 0; i < got; i += step) {
            // The first key at or above from decides the result. For 10 to 20, a key of 25 writes
            // the record and a key of 15 does not.
            if (words[i] >= from) {
                if (words[i] > to)
                    setRange(from, to, 0);
                return;
            }
        }
        if (got < words.size())
            return;
        at += static_cast<std::int64_t>(got * 2);
    }
}

// Fills 12 bytes, three 32-bit integers, and does nothing while no record is registered.
void AlarmReaders::setRange(std::int32_t from, std::int32_t to, std::int32_t third) const
{
    if (!rangeRecord_)
        return;
    const std::int32_t values[3] = {from, to, third};
    std::memcpy(rangeRecord_, values, sizeof values);
}

void AlarmReaders::setRangeViewAlarm(void* record)
{
    rangeRecord_ = record;
}

void AlarmReaders::setBufferAlarms(std::int32_t slot, void* buffer)
{
    if (valid(slot))
        current_[static_cast<std::size_t>(slot)] = buffer;
}

void AlarmReaders::setBufferAlarmsPrec(std::int32_t slot, void* buffer)
{
    if (valid(slot))
        previous_[static_cast<std::size_t>(slot)] = buffer;
}

// A null pointer withdraws the buffer, after which getAlarmFileZV copies nothing; a slot outside
// 0..63 is ignored.
void AlarmReaders::setBufferAlarmsOffLine(std::int32_t slot, void* buffer)
{
    if (valid(slot))
        offLine_[static_cast<std::size_t>(slot)] = buffer;
}

// Writes 65535 into the first two bytes of the off-line buffer, the place where getAlarmFileZV
// puts the first copied key. Returns 0 whether or not there was a buffer.
std::int32_t AlarmReaders::unlockPlot(std::int32_t slot) const
{
    if (valid(slot) && offLine_[static_cast<std::size_t>(slot)]) {
        const std::uint16_t unlocked = kOffLineUnlocked;
        std::memcpy(offLine_[static_cast<std::size_t>(slot)], &unlocked, sizeof unlocked);
    }
    return 0;
}

void* AlarmReaders::setInfoAlm(void* record)
{
    infoRecord_ = record;
    if (record) {
        const std::int32_t zero = 0;
        // Clears the third 32-bit field, at byte 8, so the record must be at least 12 bytes long.
        std::memcpy(static_cast<std::uint8_t*>(record) + 2 * sizeof zero, &zero, sizeof zero);
    }
    return record;
}

void AlarmReaders::closeAlarmReader(int slot)
{
    if (valid(slot))
        readers_[static_cast<std::size_t>(slot)].close();
}

void AlarmReaders::closeAllReaders()
{
    for (platform::File& reader : readers_)
        reader.close();
}

// Drops the addresses without freeing anything, since the memory is the caller's.
void AlarmReaders::clearBuffers()
{
    current_.fill(nullptr);
    previous_.fill(nullptr);
    offLine_.fill(nullptr);
}

// The slot is not checked here and must be 0..63; the reference shows the new text after a later
// setFileNameZVK.
const std::string& AlarmReaders::fileName(int slot) const
{
    return names_[static_cast<std::size_t>(slot)];
}

}  // namespace bridge
