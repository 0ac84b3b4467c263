/*
 * Opens a ".zvk" file, checks its header and module block, and measures its events area, handing
 * back the still open file with what was read. The steps depend on each other: the block is found
 * through the header, the record size comes from the block's channel count, and the keys are found
 * with that record size. In repair mode a declared events size that differs from the real one is
 * rewritten, together with the block's keys, and the area is filled up to whole records. All
 * results travel in one CheckedAlarmFile, which each step extends.
 */
#include "usbbridge/alarms/AlarmFileCheck.h"

#include "shared/RecordBytes.h"
#include "shared/ZvkFileRules.h"
#include "usbbridge/host/LogWriter.h"

#include <vector>

namespace bridge {

namespace {

using shared::bytesOf;

}  // namespace

// The log is kept by reference and must outlive this object.
AlarmFileCheck::AlarmFileCheck(LogWriter& log)
    : log_(log)
{
}

std::optional<CheckedAlarmFile> AlarmFileCheck::verifyFormatFile(const std::string& path, bool repair) const
{
    CheckedAlarmFile checked;
    // Only a repair opens the file through the general mode, since it may write; a plain check
    // opens it for reading and leaves it as it is.
    const bool open = repair ? checked.file.open(path, platform::File::Mode::OpenExisting) : checked.file.openForReading(path);
    if (!open) {
        log_.writeFormatted("verifyFormatFile errore! GetLastError returned %u",
                            static_cast<unsigned>(checked.file.openError()));
        return std::nullopt;
    }
    // Order matters: the block holds no file data until the first call succeeds, and a failure of
    // either ends the check without a log line.
    if (!readHeaderAndBlock(checked) || !acceptable(checked.block))
        return std::nullopt;
    // Has to run before the repair, which copies these keys into the module block.
    readKeys(checked);
    const std::int64_t dataSize = checked.length - checked.eventsOffset;
    // A file the live detection alone has written holds AlarmEvent records, which a repair
    // to whole minute records would overwrite.
    if (repair && dataSize != checked.header.sections[shared::ZVKHeader::kEvents].size && checked.block.lastMinuteKey != 0)
        repairEventsSize(checked);
    // Leaves the file positioned after the last whole record. With 16-byte records and a 40-byte
    // area there are 2 whole records, so the position is 32 bytes into the area; after a repair it
    // is the end of the file.
    const std::int64_t wholeRecords = (checked.length - checked.eventsOffset) / checked.recordBytes();
    checked.file.seek(checked.eventsOffset + wholeRecords * checked.recordBytes());
    return checked;
}

bool AlarmFileCheck::readHeaderAndBlock(CheckedAlarmFile& checked)
{
    if (checked.file.readAt(0, bytesOf(checked.header)) != std::int64_t{sizeof checked.header} || !checked.header.identified())
        return false;
    checked.length = checked.file.size();
    checked.eventsOffset = checked.header.sections[shared::ZVKHeader::kEvents].offset;
    // An offset equal to the length passes and means an empty events area; a larger one would make
    // the data size negative.
    if (checked.eventsOffset > checked.length || !shared::eventsAfterHeaderAndBlock(checked.header))
        return false;
    const std::int64_t blockOffset = checked.header.sections[shared::ZVKHeader::kModules].offset;
    // A block cut off by the end of the file gives a short read and fails here.
    return checked.file.readAt(blockOffset, bytesOf(checked.block)) == std::int64_t{sizeof checked.block};
}

bool AlarmFileCheck::acceptable(const shared::ZvkModuleBlock& block)
{
    return shared::acceptableModuleBlock(block);
}

std::int32_t AlarmFileCheck::keyAt(const platform::File& file, std::int64_t offset)
{
    // Stays 0 if the read stores nothing.
    std::int32_t key = 0;
    file.readAt(offset, bytesOf(key));
    return key;
}

void AlarmFileCheck::readKeys(CheckedAlarmFile& checked)
{
    const std::int64_t dataSize = checked.length - checked.eventsOffset;
    // An empty area keeps both keys at -1, which the text export takes as "no rows".
    if (dataSize == 0)
        return;
    // Rounds down to whole 32-bit words: 42 bytes give 10.
    checked.dataWords = static_cast<std::uint32_t>(dataSize / 4);
    checked.firstKey = keyAt(checked.file, checked.eventsOffset);
    // The key of the last record that starts in the area: at length - R when the area holds whole
    // records, else the record in progress, which a repair completes.
    const std::int64_t lastStart = shared::lastRecordStart(dataSize, checked.recordBytes());
    checked.lastKey = keyAt(checked.file, checked.eventsOffset + lastStart);
}

// Rewrites the header and module block from the measured values, then appends zero bytes so that
// the last record is complete. Needs a file opened for writing and keys already read.
void AlarmFileCheck::repairEventsSize(CheckedAlarmFile& checked) const
{
    const std::int64_t dataSize = checked.length - checked.eventsOffset;
    const std::int64_t pad = shared::padToWholeRecords(dataSize, checked.recordBytes());
    log_.writeFormatted("Non corrispondenza tra dimensione del file: %d byte e quelli dichiarati: %d",
                        static_cast<int>(checked.length),
                        static_cast<int>(checked.header.sections[shared::ZVKHeader::kEvents].size));
    // With a 40-byte area and a pad of 8 the declared size becomes 48, which matches the file only
    // once the zeros below are written.
    checked.header.sections[shared::ZVKHeader::kEvents].size = static_cast<std::uint32_t>(dataSize + pad);
    checked.file.writeAt(0, bytesOf(checked.header));
    checked.block.firstKey = static_cast<std::uint32_t>(checked.firstKey);
    checked.block.lastKey = static_cast<std::uint32_t>(checked.lastKey);
    checked.file.writeAt(checked.header.sections[shared::ZVKHeader::kModules].offset, bytesOf(checked.block));
    // The zeros go at the old length, so the missing counts of the last record read as 0.
    if (pad > 0)
        checked.file.writeAt(checked.length, std::vector<std::uint8_t>(static_cast<std::size_t>(pad), 0));
    log_.writeFormatted("...file ora corretto (aggiunti %d byte)", static_cast<int>(pad));
    // Updated last, because the log line and the write position above need the old length; the
    // caller then counts whole records over the padded area.
    checked.length += pad;
}

}  // namespace bridge
