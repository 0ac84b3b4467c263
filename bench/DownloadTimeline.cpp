/*
 * Rebuilds the course of a download from its stamped lines. read finds the marked lines, takes the
 * path from the "file " line and the size from the disk, and gives nothing if any of these fails.
 * Rates and link time use the simulated clock, while the waits before the first block and after
 * the last use the real one.
 */
#include "DownloadTimeline.h"

#include <filesystem>

namespace zvbench {

namespace {

constexpr double kMsPerSecond = 1000.0;

double realSeconds(const LineStamps::Line& from, const LineStamps::Line& to)
{
    return std::chrono::duration<double>(to.real - from.real).count();
}

// The text after the last space must start with a number, as std::stoull throws otherwise. Text
// without a space counts as 0.
std::uint64_t trailingNumber(const std::string& text)
{
    const auto space = text.rfind(' ');
    return space == std::string::npos ? 0 : std::stoull(text.substr(space + 1));
}

}  // namespace

std::optional<DownloadTimeline> DownloadTimeline::read(const LineStamps& stamps, const Marks& marks)
{
    const LineStamps::Line* start = stamps.find(marks.start);
    const LineStamps::Line* first = stamps.find(marks.block);
    const LineStamps::Line* closed = stamps.find(marks.closed);
    const LineStamps::Line* file = stamps.find("file ");
    const LineStamps::Line* last = stamps.find(marks.block + "0");
    if (!start || !first || !closed || !file || !last)
        return std::nullopt;
    DownloadTimeline timeline;
    timeline.start = *start;
    timeline.firstBlock = *first;
    timeline.lastBlock = *last;
    timeline.closed = *closed;
    timeline.file = file->text.substr(5);
    std::error_code error;
    timeline.fileBytes = std::filesystem::file_size(timeline.file, error);
    if (error)
        return std::nullopt;
    // Block lines end in the bytes still to come: a 1000-byte file whose first line ends in 900
    // had a first block of 100.
    timeline.firstBlockBytes = timeline.fileBytes - trailingNumber(first->text);
    return timeline;
}

double DownloadTimeline::transferRate() const
{
    // Time runs from the end of the first block, so that block's bytes are left out as well. A
    // file of a single block spans no time and gives 0.
    const double seconds = (lastBlock.simulatedMs - firstBlock.simulatedMs) / kMsPerSecond;
    return seconds > 0.0 ? static_cast<double>(fileBytes - firstBlockBytes) / seconds : 0.0;
}

double DownloadTimeline::secondsBeforeFirstBlock(double realBytesPerSecond) const
{
    return realSeconds(start, firstBlock) - static_cast<double>(firstBlockBytes) / realBytesPerSecond;
}

double DownloadTimeline::secondsAfterLastBlock() const
{
    return realSeconds(lastBlock, closed);
}

double DownloadTimeline::linkSeconds() const
{
    return (closed.simulatedMs - start.simulatedMs) / kMsPerSecond;
}

}  // namespace zvbench
