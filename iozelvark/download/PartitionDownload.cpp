/*
 * Copies one recording partition into a new file: it checks the number, reads the header, derives
 * the sector ranges and appends their blocks in file order. A complete copy of a wrapped ring gets
 * its header rewritten in place, and a copy cut short is trimmed to whole frames or removed. The
 * shared transfer state carries the outcome between the steps: anything but Transferring after the
 * ranges means the copy is incomplete. The code from download goes to report, which also relies on
 * the link flag that download left behind.
 */
#include "iozelvark/download/PartitionDownload.h"

#include "iozelvark/CodeSets.h"
#include "iozelvark/control/EngineEvent.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/LinkLoss.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/download/DownloadState.h"
#include "iozelvark/download/TransferState.h"
#include "iozelvark/naming/FileDate.h"
#include "iozelvark/naming/FileNames.h"
#include "iozelvark/naming/FileTime.h"
#include "iozelvark/protocol/DeviceRecords.h"
#include "iozelvark/protocol/DeviceSectors.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace iozelvark {

namespace {

constexpr std::size_t kStatusSitesWord = 15;
constexpr std::size_t kPatchOffset = protocol::HeaderImage::kRegionOffset;
constexpr std::size_t kPatchBytes = 1024;
constexpr int kCurrentSite = 0;

// Keeps the low 32 bits and reads them as signed, without saturating: 3,000,000,000 becomes
// -1,294,967,296.
std::int32_t clampToI32(std::uint64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// The alias as a name word: its field trimmed, "/" read as "-".
std::string aliasWord(const shared::NameData::Text& alias)
{
    std::string word(alias.begin(), alias.end());
    const auto first = word.find_first_not_of(' ');
    // An alias of blanks alone has no first character, and substr would throw on npos, so it
    // becomes an empty word. "  A/B " gives first 2 and last 4, hence three characters, "A/B", and
    // then "A-B", because a slash would split the file path.
    word = first == std::string::npos ? std::string() : word.substr(first, word.find_last_not_of(' ') - first + 1);
    std::replace(word.begin(), word.end(), '/', '-');
    return word;
}

}  // namespace

PartitionDownload::PartitionDownload(DownloadContext& context, DownloadAbort& abort, const platform::Clock& clock)
    : context_(context), reader_(context, abort), clock_(clock)
{
}

void PartitionDownload::report(int code)
{
    EventPoster& poster = context_.poster;
    poster.post(EngineEvent::infoError(code, 0));
    // Posted for code 0 too, so the code has to be read along with the status.
    poster.post(EngineEvent::importFileStatus(numberOf(TransferStatus::Failed), code));
    poster.post(EngineEvent::statusChange(numberOf(LinkStatusCode::NotAcquiring), 0));
    if (linkLost_)
        LinkLoss::announce(poster);
}

int PartitionDownload::download(std::int16_t partition, bool busy)
{
    // Cleared before the busy check, so that a refused download does not announce the link loss of
    // an earlier one.
    linkLost_ = false;
    if (busy || !context_.transfer.is(TransferState::Idle))
        return kBusy;
    context_.poster.post(EngineEvent::statusChange(numberOf(LinkStatusCode::DownloadRunning), 0));
    if (const int read = readPartition(partition); read != 0)
        return read;
    const PartitionLayout layout = PartitionLayout::of(partition_.header);
    if (layout.empty())
        return kEmptyPartition;
    return copyPartition(partition, layout);
}

int PartitionDownload::readPartition(std::int16_t partition)
{
    // Partitions count from 1, since site 0 stands for the control's current names in createFile.
    if (partition <= 0 || partition > sites())
        return kBadPartition;
    DownloadState& download = context_.download;
    // RangeReader::read takes the partition for its start command from this field. The old range
    // and bytes left are cleared with it, so an early return leaves no figures of the previous
    // download.
    download.partition = partition;
    download.rangeStart = 0;
    download.rangeLength = 0;
    download.bytesLeft = 0;
    partition_ = context_.state.instrument;
    return protocol::readHeaderSector(context_.link, partition_, partition);
}

int PartitionDownload::copyPartition(std::int16_t partition, const PartitionLayout& layout)
{
    // From here on the state is not Idle, so another download is answered with kBusy. Each way out
    // of this method must put Idle back, or no later download would start.
    context_.transfer.store(TransferState::FileOpened);
    if (!createFile(partition)) {
        context_.transfer.store(TransferState::Idle);
        return kFileNotCreated;
    }
    const std::uint64_t total = layout.totalBytes();
    context_.poster.post(EngineEvent::statusChange(numberOf(LinkStatusCode::DownloadRunning), 0));
    context_.poster.post(EngineEvent::importFileStatus(numberOf(TransferStatus::Started), clampToI32(total)));
    // Counts the skipped bytes as well, because RangeReader::storeBlock subtracts whole blocks as
    // they arrive.
    context_.download.bytesLeft = static_cast<std::uint32_t>(total);
    const int code = copyRanges(layout);
    // A code of 0 does not prove a full copy: copyRanges also answers 0 for a range that failed or
    // was stopped, and only the state tells these apart.
    if (code != 0 || !context_.transfer.is(TransferState::Transferring))
        keepReadablePart(layout);
    // The file stays open until now because cutting a copy short still writes its header and
    // truncates it.
    file_.close();
    finishTransfer();
    return code;
}

// A copy cut short stays a recording of the whole frames it holds, its header saying how many;
// one that holds none is removed.
void PartitionDownload::keepReadablePart(const PartitionLayout& layout)
{
    // With S = 2 and 4 channels the samples begin at 34 * 512 = 17,408 and a frame takes 8 bytes.
    // After 17,500 written bytes there are 92 sample bytes, so 11 frames stay and the file is cut
    // to 17,496. The header is written before the truncation, and if either fails the copy is
    // given up.
    const std::uint64_t frames = layout.framesIn(static_cast<std::uint64_t>(written_));
    if (frames > 0 && layout.headerHoldsPatch() && writeCutHeader(layout, frames)
        && file_.truncate(static_cast<std::int64_t>(layout.dataOffset() + frames * layout.frameBytes()))) {
        context_.poster.postLog(QStringLiteral("Download cut short: %1 frames kept in %2")
                                    .arg(frames)
                                    .arg(QString::fromStdString(path_)),
                                0);
        return;
    }
    // Closed first, since Windows can refuse to delete an open file. The error_code form keeps a
    // failed removal from throwing.
    file_.close();
    std::error_code error;
    std::filesystem::remove(path_, error);
    context_.poster.postLog(QStringLiteral("Download cut short: %1 removed").arg(QString::fromStdString(path_)), 0);
}

bool PartitionDownload::writeCutHeader(const PartitionLayout& layout, std::uint64_t frames)
{
    // Patches a copy, so the header read from the partition keeps its own counts.
    protocol::HeaderImage header = partition_.header;
    layout.patchCut(header, frames);
    return writeHeaderPatch(header);
}

bool PartitionDownload::writeHeaderPatch(const protocol::HeaderImage& header)
{
    // The bytes go to the same offset in the file as in the image, and written_ does not move. A
    // partial write counts as failure.
    const auto patch = std::span<const std::uint8_t>(header.bytes()).subspan(kPatchOffset, kPatchBytes);
    return file_.writeAt(static_cast<std::int64_t>(kPatchOffset), patch) == static_cast<std::int64_t>(patch.size());
}

int PartitionDownload::sites() const
{
    return context_.state.instrument.statusBlock.words[kStatusSitesWord] & 0xFF;
}

// The name comes from the partition's site block; the control's own names come back from the
// instrument afterwards, or from before when that reading fails, so that they never stay the
// partition's.
bool PartitionDownload::createFile(std::int16_t partition)
{
    protocol::DeviceState& instrument = context_.state.instrument;
    // Saved before the site sector is read, because that reading replaces the live names.
    const shared::NameData current = instrument.nameData;
    protocol::readSiteSector(context_.link, instrument, partition);
    const std::string date = formatFileDate(systemTimeOf(clock_.localNow()));
    const QString path = context_.state.fileNames.buildFilePath(
        FileNames::kTraceFile, FileNames::field(instrument.nameData.site), firstWord(partition), date);
    written_ = 0;
    path_ = path.toStdString();
    // An empty path skips the open. The names are restored below in either case, before the result
    // is returned.
    const bool created = !path.isEmpty() && file_.open(path_, platform::File::Mode::CreateAlways);
    if (protocol::readSiteSector(context_.link, instrument, kCurrentSite) != 0)
        instrument.nameData = current;
    return created;
}

std::string PartitionDownload::firstWord(std::int16_t partition) const
{
    // Uses the live alias, so it has to run between the two site readings in createFile, while the
    // partition's names are loaded. Partition 3 with the default name gives "Zelvark (03)"; a
    // number of three digits is kept whole.
    const std::string prefix =
        context_.state.defaultName ? std::string("Zelvark") : aliasWord(context_.state.instrument.nameData.alias);
    char number[8];
    std::snprintf(number, sizeof number, "%.2d", partition);
    return prefix + " (" + number + ")";
}

int PartitionDownload::copyRanges(const PartitionLayout& layout)
{
    const RangeReader::Sink sink = [this](std::span<const std::uint8_t> bytes) { return append(bytes); };
    for (const RangeRequest& range : layout.requests()) {
        const int result = reader_.read(range, sink);
        // A failed file write is the one range result passed on as the download's code.
        if (result == RangeReader::kWriteFailed)
            return result;
        // The range has reported its own failure or stop; the copy is cut short there.
        if (result != 0) {
            // A stop says nothing about the link, so the instrument is probed only after a
            // failure.
            if (result != RangeReader::kStopped)
                linkLost_ = !instrumentAnswers();
            return 0;
        }
    }
    // Reached only when every range is complete. An unwrapped copy already matches the header it
    // was read with.
    return layout.wrapped() ? patchHeader(layout) : 0;
}

bool PartitionDownload::append(std::span<const std::uint8_t> bytes)
{
    const std::int64_t moved = file_.writeAt(written_, bytes);
    if (moved != static_cast<std::int64_t>(bytes.size()))
        return false;
    // Advances only after a full write, so the bytes of a partial one are not counted as frames
    // and fall to the truncation.
    written_ += moved;
    return true;
}

// The copy holds the ring in time order now, so its header gets the counts of that order.
int PartitionDownload::patchHeader(const PartitionLayout& layout)
{
    // With S below 2 the patch would overwrite samples, so the copy keeps its header as read and
    // still counts as complete.
    if (!layout.headerHoldsPatch())
        return 0;
    layout.patch(partition_.header);
    if (writeHeaderPatch(partition_.header))
        return 0;
    // Failed keeps finishTransfer from posting Done for this copy.
    context_.transfer.store(TransferState::Failed);
    context_.poster.post(EngineEvent::importFileStatus(numberOf(TransferStatus::Failed), RangeReader::kWriteFailed));
    return RangeReader::kWriteFailed;
}

bool PartitionDownload::instrumentAnswers()
{
    // Reads into the partition's own state, so the probe leaves the live one alone.
    return protocol::readInfoBlock(context_.link, partition_) == 0;
}

void PartitionDownload::finishTransfer()
{
    // Any state other than these two posts nothing here, and Idle then lets the next download in.
    if (context_.transfer.is(TransferState::Transferring))
        context_.poster.post(EngineEvent::importFileStatus(numberOf(TransferStatus::Done), 0));
    else if (context_.transfer.is(TransferState::Stop))
        context_.poster.post(EngineEvent::importFileStatus(numberOf(TransferStatus::StoppedByRequest), 0));
    context_.transfer.store(TransferState::Idle);
}

}  // namespace iozelvark
