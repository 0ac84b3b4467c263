/*
 * Opens an existing alarm file, checks its layout and finds where its records begin and end.
 * openAlarmFile reads the header and the module block, then the first and last keys of the events
 * area, and for a writable file may let repair pad the area. The keys have to be read before the
 * repair, which stores them in the module block.
 */
#include "iozelvark/alarms/AlarmFileOpener.h"

#include "shared/RecordBytes.h"
#include "shared/ZvkFileRules.h"

#include <span>
#include <vector>

namespace iozelvark {

namespace {

using shared::bytesOf;

constexpr std::int64_t kHeaderBytes = sizeof(shared::ZVKHeader);
constexpr std::int64_t kBlockBytes = sizeof(shared::ZvkModuleBlock);

// Depends on the channel count in the module block, so it has a meaning only after
// readHeaderAndBlock has succeeded.
std::uint32_t recordBytesOf(const OpenedAlarmFile& opened)
{
    return shared::minuteRecordBytes(opened.block.channelCount);
}

}  // namespace

std::optional<OpenedAlarmFile> AlarmFileOpener::openAlarmFile(const std::string& path, bool writable)
{
    OpenedAlarmFile opened;
    const bool open = writable ? opened.file.open(path, platform::File::Mode::OpenExisting) : opened.file.openForReading(path);
    if (!open)
        return std::nullopt;
    const std::int64_t length = opened.file.size();
    // The order counts: the block is judged only once it has been read, and its channel count then
    // sets the record size used as a divisor below.
    if (length < 0 || !readHeaderAndBlock(opened, length) || !shared::acceptableModuleBlock(opened.block))
        return std::nullopt;
    const std::int64_t areaBytes = length - opened.eventsOffset;
    readKeys(opened, areaBytes);
    std::int64_t wholeArea = areaBytes;
    // Only minute records are padded: a file holding the live detection's AlarmEvent records
    // alone (no minute key ever set) keeps every byte.
    if (writable && areaBytes != opened.header.sections[shared::ZVKHeader::kEvents].size && opened.block.lastMinuteKey != 0)
        wholeArea = repair(opened, areaBytes);
    const std::uint32_t recordBytes = recordBytesOf(opened);
    // The position is the end of the last whole record. With records of 68 bytes, an area of 150
    // bytes that was not padded gives 136.
    opened.position = opened.eventsOffset + wholeArea / recordBytes * recordBytes;
    return opened;
}

bool AlarmFileOpener::readHeaderAndBlock(OpenedAlarmFile& opened, std::int64_t length)
{
    if (opened.file.readAt(0, bytesOf(opened.header)) != kHeaderBytes || !opened.header.identified())
        return false;
    const std::int64_t blockOffset = opened.header.sections[shared::ZVKHeader::kModules].offset;
    opened.eventsOffset = opened.header.sections[shared::ZVKHeader::kEvents].offset;
    // The block must lie behind the header and wholly inside the file. The events may start
    // exactly at the end, which is an empty area, but not beyond it, so the area's size cannot be
    // negative.
    if (blockOffset < kHeaderBytes || blockOffset + kBlockBytes > length || opened.eventsOffset > length
        || !shared::eventsAfterHeaderAndBlock(opened.header))
        return false;
    return opened.file.readAt(blockOffset, bytesOf(opened.block)) == kBlockBytes;
}

std::int32_t AlarmFileOpener::keyAt(const platform::File& file, std::int64_t offset)
{
    // Stays 0 when the read delivers nothing.
    std::int32_t key = 0;
    file.readAt(offset, bytesOf(key));
    return key;
}

void AlarmFileOpener::readKeys(OpenedAlarmFile& opened, std::int64_t areaBytes)
{
    if (areaBytes == 0)
        return;
    // Counts whole 4-byte words, so 10 bytes make 2. It is taken before any repair and leaves the
    // padding out.
    opened.wordCount = static_cast<std::uint32_t>(areaBytes / 4);
    opened.firstKey = keyAt(opened.file, opened.eventsOffset);
    // The last record that starts in the area: the last whole one, or the one in progress that
    // a repair completes.
    opened.lastKey = keyAt(opened.file, opened.eventsOffset + shared::lastRecordStart(areaBytes, recordBytesOf(opened)));
}

// The area padded to whole records; the header and the module block record its size and keys.
std::int64_t AlarmFileOpener::repair(OpenedAlarmFile& opened, std::int64_t areaBytes)
{
    // With records of 68 bytes, an area of 150 bytes needs 54 more to reach 204.
    const std::int64_t pad = shared::padToWholeRecords(areaBytes, recordBytesOf(opened));
    opened.header.sections[shared::ZVKHeader::kEvents].size = static_cast<std::uint32_t>(areaBytes + pad);
    opened.file.writeAt(0, bytesOf(opened.header));
    opened.block.firstKey = static_cast<std::uint32_t>(opened.firstKey);
    opened.block.lastKey = static_cast<std::uint32_t>(opened.lastKey);
    opened.file.writeAt(opened.header.sections[shared::ZVKHeader::kModules].offset, bytesOf(opened.block));
    // With no padding due, only the size and the keys were out of date, and the events area is
    // left as it is.
    if (pad > 0)
        opened.file.writeAt(opened.eventsOffset + areaBytes, std::vector<std::uint8_t>(static_cast<std::size_t>(pad), 0));
    return areaBytes + pad;
}

}  // namespace iozelvark
