/*
 * Turns a ".zvk" alarm file into a text file beside it: a head with the recording's details, then
 * one row per key with its counts. The source is checked first without repair, so an export leaves
 * it unchanged, and the text file is created only once that check has passed. Head and rows are
 * written under the shared file lock. Rows are read and written in passes, and a failed write
 * removes the text again.
 */
#include "usbbridge/alarms/AlarmTextExport.h"

#include "shared/ZvkText.h"
#include "usbbridge/host/LogWriter.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace bridge {

namespace {

// These values are what callers of the export receive, so changing one changes its interface.
constexpr std::int32_t kWritten = 0;
constexpr std::int32_t kExportNotCreated = 1;
constexpr std::int32_t kRejected = 35;
constexpr std::int32_t kNoMinuteRecord = 43;

// Titles and rows both use these widths, which keeps each count under its channel's title.
constexpr std::size_t kCountField = 8;
constexpr std::size_t kKeyField = 16;
// Records read and rows written per pass, so a long events area needs no buffer of its size.
constexpr std::size_t kRecordsPerPass = 4096;
constexpr std::size_t kTextFlush = 64 * 1024;

using shared::zvktext::endText;
using shared::zvktext::fieldText;
using shared::zvktext::formatted;
using shared::zvktext::maskLines;
using shared::zvktext::numberCell;
using shared::zvktext::padded;
using shared::zvktext::startText;

}  // namespace

// The check, the log and the lock are all held by reference and must outlive this object.
AlarmTextExport::AlarmTextExport(const AlarmFileCheck& check, LogWriter& log, std::recursive_mutex& fileLock)
    : check_(check), log_(log), fileLock_(fileLock)
{
}

std::int32_t AlarmTextExport::exportZVK2TXT(const char* path) const
{
    if (!path || *path == '\0')
        return kRejected;
    std::optional<CheckedAlarmFile> checked = check_.verifyFormatFile(path, false);
    if (!checked)
        return kRejected;
    // The same zero test keeps a repair away from such files: their events are not minute records
    // and cannot be printed as rows.
    if (checked->block.lastMinuteKey == 0)
        return kNoMinuteRecord;
    // The suffix is added, not exchanged: "a.zvk" gives "a.zvk.txt".
    const std::string textPath = std::string(path) + ".txt";
    // Empties an existing text of that name, which is why every rejection comes before this line.
    PosixFile text(textPath, O_RDWR | O_CREAT | O_TRUNC);
    if (!text.isOpen())
        return kExportNotCreated;

    log_.write("Lock exportZVK2TXT");
    bool written = false;
    {
        // The inner block releases the lock before the unlock message is logged and before a
        // failed text is removed.
        const std::lock_guard guard(fileLock_);
        written = writeText(*checked, text);
    }
    log_.write("Unlock exportZVK2TXT");
    if (written)
        return kWritten;
    // A text cut short would read as an export with fewer alarms.
    text.close();
    ::unlink(textPath.c_str());
    // A failed write gives the same result as a text that could not be created; in both cases no
    // finished export is left.
    return kExportNotCreated;
}

bool AlarmTextExport::writeText(CheckedAlarmFile& checked, const PosixFile& text)
{
    const std::string head = headerText(checked);
    if (!text.writeAt(0, std::span(reinterpret_cast<const std::uint8_t*>(head.data()), head.size())))
        return false;
    // An empty events area succeeds with the head alone; headerText makes the same test and leaves
    // out the column titles.
    return checked.firstKey == -1 || writeRows(checked, text);
}

std::string AlarmTextExport::headerText(const CheckedAlarmFile& checked)
{
    const shared::ZVKHeader& header = checked.header;
    const shared::ZvkModuleBlock& block = checked.block;
    std::string text = "Original file:\r\n" + fieldText(header.name, false) + "\r\n\r\n";
    text += "Start time:\r\n" + startText(header.startTime);
    // The end is worked out from the start time and the last key stored in the module block.
    text += "End time:\r\n" + endText(header.startTime, block.lastKey);
    text += "Serial number:\r\n" + fieldText(header.serial, true) + "\r\n\r\n";
    text += "Site name:\r\n" + fieldText(header.site.site, true) + "\r\n\r\n";
    text += "Alias:\r\n" + fieldText(header.site.alias, true) + "\r\n\r\n";
    text += formatted("Sampling rate:\r\n%d Hz\r\n\r\n", static_cast<int>(block.sampleRate));
    text += formatted("Unit time [0=samples;1=seconds;60=minutes,3600=hours]:\r\n%d\r\n\r\n",
                      static_cast<int>(block.unitTime));
    // Counts of 0 and 1 both print the singular form with a 1.
    text += block.moduleCount >= 2 ? formatted("Modules:\r\n%d\r\n\r\n", int{block.moduleCount}) : "Module:\r\n1\r\n\r\n";
    text += block.channelCount >= 2 ? formatted("Total Channels:\r\n%d\r\n\r\n", int{block.channelCount})
                                    : "Channel:\r\n1\r\n\r\n";
    text += maskLines(block);
    if (checked.firstKey != -1)
        text += "\r\nAlarms:\r\n" + columnLine(block);
    return text;
}

std::string AlarmTextExport::columnLine(const shared::ZvkModuleBlock& block)
{
    return padded("[samples]", kKeyField) + shared::zvktext::channelTitles(block, kCountField) + "\r\n";
}

// The first word is the key and the rest are counts, so three channels give one cell of width 16
// and three of width 8.
std::string AlarmTextExport::row(std::span<const std::int32_t> record)
{
    std::string text = numberCell(record.front(), kKeyField);
    for (const std::int32_t count : record.subspan(1))
        text += numberCell(count, kCountField);
    return text + "\r\n";
}

// Writes a row only when a different key follows or the records end. Keys 60, 60, 120 give two
// rows: the second 60, written when 120 arrives, and 120, written after the loop.
bool AlarmTextExport::writeRows(CheckedAlarmFile& checked, const PosixFile& text)
{
    // One key plus one count per channel. recordBytes must equal these words times 4, or the read
    // below would run past the chunk.
    const std::size_t words = std::size_t{checked.channels()} + 1;
    const std::size_t recordBytes = checked.recordBytes();
    // Leaves out a partial last record: 10 words with 4 per record give 2.
    const std::size_t records = checked.dataWords / words;
    std::vector<std::int32_t> held(words);
    bool holding = false;
    std::vector<std::int32_t> chunk;
    std::string out;
    // Rows start where the head ended, so the head must already be written.
    std::int64_t textOffset = text.size();
    const auto flush = [&] {
        const bool written = text.writeAt(textOffset, std::span(reinterpret_cast<const std::uint8_t*>(out.data()), out.size()));
        textOffset += static_cast<std::int64_t>(out.size());
        out.clear();
        return written;
    };
    for (std::size_t done = 0; done < records;) {
        // 10000 records take passes of 4096, 4096 and 1808.
        const std::size_t want = std::min(kRecordsPerPass, records - done);
        chunk.resize(want * words);
        const std::int64_t read =
            checked.file.readAt(checked.eventsOffset + static_cast<std::int64_t>(done * recordBytes),
                                std::span(reinterpret_cast<std::uint8_t*>(chunk.data()), want * recordBytes));
        const std::size_t got = static_cast<std::size_t>(std::max<std::int64_t>(read, 0)) / recordBytes;
        for (std::size_t r = 0; r < got; ++r) {
            const std::span<const std::int32_t> record(chunk.data() + r * words, words);
            // Of consecutive records with one key only the last is printed.
            if (holding && held.front() != record.front())
                out += row(held);
            // Copied because the next pass overwrites the chunk; this also lets equal keys on both
            // sides of a pass boundary merge into one row.
            std::copy(record.begin(), record.end(), held.begin());
            holding = true;
        }
        // Text collects over several passes until it reaches 64 KiB, so one write can be larger
        // than that by up to a pass of rows.
        if (out.size() >= kTextFlush && !flush())
            return false;
        done += want;
        if (got < want)
            break;
    }
    // The last record has no follower to trigger its row, so it is added here.
    if (holding)
        out += row(held);
    return flush();
}

}  // namespace bridge
