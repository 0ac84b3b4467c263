/*
 * Writes a text version of an alarm file: a header block, then a table with one row per key.
 * exportZVKFile() holds the export lock throughout, opens and checks the input, and only then
 * creates the output. A running offset, at, passes from the header to writeAlarms(), which reads
 * the records in passes and appends their rows. The first failed read or write ends the export
 * with kNotValid.
 */
#include "iozelvark/alarms/ZvkExport.h"

#include "shared/ZvkText.h"

#include <algorithm>
#include <vector>

namespace iozelvark {

namespace {

constexpr std::size_t kZvkCellWidth = 8;
// Records read per pass, so a long events area needs no buffer of its size.
constexpr std::size_t kRecordsPerPass = 4096;

using shared::zvktext::fieldText;
using shared::zvktext::formatted;

std::span<const std::uint8_t> textBytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The offset moves on by the full length even after a failed write, so callers must stop at the
// first false.
bool writeText(platform::File& file, std::int64_t& at, const std::string& text)
{
    const bool written = file.writeAt(at, textBytes(text)) == static_cast<std::int64_t>(text.size());
    at += static_cast<std::int64_t>(text.size());
    return written;
}

}  // namespace

std::int32_t ZvkExport::exportZVKFile(const std::string& fileName)
{
    const std::lock_guard guard(exportLock_);
    if (fileName.empty())
        return kEmptyName;
    std::optional<OpenedAlarmFile> opened = AlarmFileOpener::openAlarmFile(fileName, false);
    if (!opened)
        return kNotValid;
    // Checked before the output is opened, so a file without a minute record never touches an
    // existing ".txt".
    if (opened->block.lastMinuteKey == 0)
        return kNoMinuteRecord;
    platform::File text;
    if (!text.open(fileName + ".txt", platform::File::Mode::CreateAlways))
        return kNotValid;
    std::int64_t at = 0;
    if (!writeText(text, at, headerText(*opened)))
        return kNotValid;
    // With no event words the export still succeeds, and the text ends after the header.
    if (opened->wordCount != 0 && !writeAlarms(*opened, text, at))
        return kNotValid;
    return kWritten;
}

std::string ZvkExport::headerText(const OpenedAlarmFile& opened)
{
    using namespace shared::zvktext;
    const shared::ZVKHeader& header = opened.header;
    const shared::ZvkModuleBlock& block = opened.block;
    std::string text = "Original file:\r\n" + fieldText(header.name, false) + "\r\n\r\n";
    text += "Start time:\r\n" + startText(header.startTime);
    text += "End time:\r\n" + endText(header.startTime, block.lastKey);
    text += "Site:\r\n" + fieldText(header.site.site, false) + "\r\n\r\n";
    text += "Serial number:\r\n" + fieldText(header.serial, false) + "\r\n\r\n";
    text += "Alias:\r\n" + fieldText(header.site.alias, false) + "\r\n\r\n";
    text += formatted("Sampling rate:\r\n%d Hz\r\n\r\n", static_cast<int>(block.sampleRate));
    // The count is printed only above 1; a count of 0 therefore shows as 1, like a single module.
    // The channel line below works the same way.
    text += block.moduleCount > 1 ? formatted("Modules:\r\n%d\r\n\r\n", int{block.moduleCount}) : "Module:\r\n1\r\n\r\n";
    text += block.channelCount > 1 ? formatted("Total Channels:\r\n%d\r\n\r\n", int{block.channelCount})
                                   : "Channel:\r\n1\r\n\r\n";
    return text + maskLines(block);
}

std::string ZvkExport::columnLine(const shared::ZvkModuleBlock& block)
{
    // The "[min.]  " title is 8 characters long, equal to kZvkCellWidth, so the channel titles
    // start where the second cell of a row does.
    return "[min.]  " + shared::zvktext::channelTitles(block, kZvkCellWidth) + "\r\n";
}

std::string ZvkExport::row(std::span<const std::int32_t> record)
{
    std::string text;
    for (const std::int32_t word : record)
        text += shared::zvktext::numberCell(word, kZvkCellWidth);
    return text + "\r\n";
}

// Of consecutive records with one key only the last is printed.
bool ZvkExport::writeAlarms(OpenedAlarmFile& opened, platform::File& text, std::int64_t at)
{
    if (!writeText(text, at, "\r\nAlarms:\r\n" + columnLine(opened.block)))
        return false;
    // A record is its key followed by channelCount words. With 3 channels a record has 4 words, so
    // a wordCount of 10 gives 2 records and the last 2 words are not read.
    const std::size_t words = std::size_t{opened.block.channelCount} + 1;
    const std::size_t records = opened.wordCount / words;
    // Holds the latest record until a different key shows that it was the last of its run. It
    // lives outside the pass loop, so a run that crosses two passes still gives one row. Keys 1,
    // 1, 2 print the second record when the 2 arrives, and the third after the loop.
    std::vector<std::int32_t> held;
    std::vector<std::int32_t> chunk;
    for (std::size_t done = 0; done < records;) {
        const std::size_t want = std::min(kRecordsPerPass, records - done);
        chunk.assign(want * words, 0);
        const std::span<std::uint8_t> into(reinterpret_cast<std::uint8_t*>(chunk.data()), chunk.size() * sizeof(std::int32_t));
        // A short read counts as a failure, since the rest of the chunk would still be the zeros
        // from assign().
        if (opened.file.readAt(opened.eventsOffset + static_cast<std::int64_t>(done * words * sizeof(std::int32_t)), into)
            != static_cast<std::int64_t>(into.size()))
            return false;
        std::string out;
        for (std::size_t r = 0; r < want; ++r) {
            const std::span<const std::int32_t> record(chunk.data() + r * words, words);
            if (!held.empty() && held.front() != record.front())
                out += row(held);
            held.assign(record.begin(), record.end());
        }
        if (!writeText(text, at, out))
            return false;
        done += want;
    }
    // The last run has no following key to push it out, so it is written here; with no whole
    // record there is nothing left to write.
    return held.empty() || writeText(text, at, row(held));
}

}  // namespace iozelvark
