/*
 * Merges a batch of keyed records into the end of an existing alarm file. The batch is thinned to
 * one record per key and filtered against the file's last key, and what remains goes out as one
 * block. The header and the module block are rewritten only after the records are in place, so a
 * failed record write leaves the old size and keys on file. The keys written here decide what the
 * next call drops, replaces or appends.
 */
#include "iozelvark/alarms/AlarmMinuteRecords.h"

#include "iozelvark/alarms/AlarmFileOpener.h"
#include "shared/ZvkFileRules.h"

#include <algorithm>
#include <span>
#include <utility>

namespace iozelvark {

namespace {

using Record = AlarmMinuteRecords::Record;

template <typename T>
bool writeRecord(platform::File& file, std::int64_t offset, const T& record)
{
    // The object's bytes go out as they lie in memory, so T must be a plain struct whose layout is
    // the file's layout.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(&record), sizeof record);
    return file.writeAt(offset, bytes) == static_cast<std::int64_t>(sizeof record);
}

// One record per key, the last of each, in the order the keys first came.
std::vector<Record> lastOfEachKey(const std::vector<Record>& records)
{
    std::vector<Record> unique;
    for (const Record& record : records) {
        // An empty record has no key, and the comparison below reads element 0.
        if (record.empty())
            continue;
        // Only neighbours are compared, so equal keys must stand together in the input: keys 5, 5,
        // 7 give two records, the second 5 and the 7.
        if (!unique.empty() && unique.back()[0] == record[0])
            unique.back() = record;
        else
            unique.push_back(record);
    }
    return unique;
}

std::vector<std::uint8_t> recordFileBytes(const std::vector<Record>& records)
{
    std::vector<std::uint8_t> bytes;
    for (const Record& record : records) {
        const auto* raw = reinterpret_cast<const std::uint8_t*>(record.data());
        bytes.insert(bytes.end(), raw, raw + record.size() * sizeof(std::uint32_t));
    }
    return bytes;
}

}  // namespace

std::optional<AlarmMinuteRecords::Appended> AlarmMinuteRecords::appendAlarmRecords(const std::string& path,
                                                                                   const std::vector<Record>& records)
{
    std::optional<OpenedAlarmFile> opened = AlarmFileOpener::openAlarmFile(path, true);
    if (!opened)
        return std::nullopt;
    platform::File& file = opened->file;
    const std::uint32_t recordBytes = shared::minuteRecordBytes(opened->block.channelCount);
    // Measured from the file's real length, not from the size in the header, so bytes the header
    // does not count are kept as well.
    const std::int64_t area = file.size() - opened->eventsOffset;
    // Only a file that had minute records appended has a last key; one written by the live
    // detection alone holds other records.
    const bool minuteRecords = opened->block.lastMinuteKey != 0 && opened->lastKey >= 0;
    const std::uint32_t lastKey = minuteRecords ? static_cast<std::uint32_t>(opened->lastKey) : 0;

    std::vector<Record> fresh;
    for (Record record : lastOfEachKey(records)) {
        // An equal key passes, because that record is to replace the file's last one.
        if (minuteRecords && record[0] < lastKey)
            continue;
        // Every record must have the file's width: with 3 channels it becomes 4 words, so one with
        // 5 counts loses two and one with a single count gains two zeros.
        record.resize(std::size_t{opened->block.channelCount} + 1, 0);
        fresh.push_back(std::move(record));
    }
    if (fresh.empty() || area < 0)
        return std::nullopt;

    // New records start on a record boundary after every byte the area holds; the record with
    // the last key is written over where it starts.
    std::int64_t end = opened->eventsOffset + area + shared::padToWholeRecords(area, recordBytes);
    std::int64_t at = end;
    if (minuteRecords && fresh.front()[0] == lastKey)
        at = opened->eventsOffset + shared::lastRecordStart(area, recordBytes);
    // The file is brought up to the record boundary before the records are written, and only when
    // the area does not already end on one.
    if (end > opened->eventsOffset + area && !file.truncate(end))
        return std::nullopt;
    const std::vector<std::uint8_t> bytes = recordFileBytes(fresh);
    if (file.writeAt(at, bytes) != static_cast<std::int64_t>(bytes.size()))
        return std::nullopt;
    // Replacing the last record may end no further than the area already did, so the larger end is
    // kept and the recorded size never drops below the padded area.
    end = std::max(end, at + static_cast<std::int64_t>(bytes.size()));

    // The last record's key is taken as the newest, which holds only for a batch in ascending key
    // order; the next call filters against it.
    const std::uint32_t newest = fresh.back()[0];
    opened->header.sections[shared::ZVKHeader::kEvents].size = static_cast<std::uint32_t>(end - opened->eventsOffset);
    opened->block.lastMinuteKey = newest;
    opened->block.lastKey = newest;
    if (!writeRecord(file, 0, opened->header)
        || !writeRecord(file, opened->header.sections[shared::ZVKHeader::kModules].offset, opened->block))
        return std::nullopt;
    return Appended{std::move(fresh), opened->header.startTime};
}

}  // namespace iozelvark
