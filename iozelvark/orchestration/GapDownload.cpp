/*
 * Fetches a range of instrument memory block by block and passes it to the stream reader, which is
 * opened with beginGap and closed with endGap or abandon. Incoming pieces need not match the
 * reader's block size, so bytes collect in carry_ until a whole block is there. The shared
 * transfer state drives the loop: it runs while the state is Transferring and ends on an empty
 * piece, a stop request or a failure. Progress and outcome go to the host as posted events.
 */
#include "iozelvark/orchestration/GapDownload.h"

#include "iozelvark/CodeSets.h"
#include "iozelvark/control/EngineEvent.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/download/TransferState.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/ResultCode.h"
#include "iozelvark/protocol/WireRecords.h"
#include "iozelvark/stream/StreamReader.h"

#include <algorithm>
#include <span>

namespace iozelvark {

namespace {

// Events carry 32-bit counts, so a larger remainder is reported as INT32_MAX.
std::int32_t clampedToI32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, INT32_MAX));
}

}  // namespace

GapDownload::GapDownload(const Parts& parts) : parts_(parts), exchange_(parts.link, parts.downloadLock) {}

int GapDownload::downloadGap(const Range& range)
{
    // Set and cleared around fetchGap so that its early returns cannot leave the flag standing.
    running_.store(true, std::memory_order_release);
    const int result = fetchGap(range);
    running_.store(false, std::memory_order_release);
    return result;
}

int GapDownload::fetchGap(const Range& range)
{
    // A refusal here returns before the transfer state changes or an event is posted.
    if (const int prepared = parts_.reader.beginGap(range.counterRead, range.counterReadAtMs); prepared != protocol::kResultOk)
        return prepared;
    const auto frame = static_cast<std::uint64_t>(parts_.reader.geometry().channels) * 2;
    const std::uint64_t firstByte = std::uint64_t{range.first} * protocol::kSectorSize;
    // With 6-byte frames and a sector starting at byte 1024, frame 171 starts at byte 1026 and 2
    // bytes are skipped. The max keeps the unsigned subtraction from wrapping when the frame
    // starts before the sector.
    skip_ = static_cast<std::size_t>(std::max(range.firstFrame * frame, firstByte) - firstByte);
    bytesLeft_ = range.bytesLeft;
    carry_.clear();
    parts_.transfer.store(TransferState::Transferring);
    // A count of 0 asks for everything up to the instrument's current end.
    if (const int sent = exchange_.request(range.first, 0, 27, 1); sent != 0) {
        parts_.transfer.store(TransferState::Failed);
        return fail(sent);
    }
    const int fetched = fetchBlocks();
    return fetched != 0 ? fetched : finish(range.pagesToHost);
}

int GapDownload::fetchBlocks()
{
    while (parts_.transfer.is(TransferState::Transferring)) {
        if (const int read = exchange_.readBlock(piece_); read != 0)
            return fail(read);
        // An empty piece marks the end of the data; what is left in carry_ must go out before
        // finish closes the gap.
        if (piece_.empty()) {
            handOnRest();
            return 0;
        }
        handOn(piece_);
        // The request runs to the instrument's current end, which may lie past the expected size,
        // so the remainder stops at zero.
        bytesLeft_ = std::max<std::int64_t>(bytesLeft_ - static_cast<std::int64_t>(piece_.size()), 0);
        parts_.poster.post(EngineEvent::statusChange(numberOf(LinkStatusCode::SampleCounter), parts_.state.currentSamples));
        parts_.poster.post(EngineEvent::synchronizeFileStatus(numberOf(TransferStatus::Progress), clampedToI32(bytesLeft_)));
        // Checked before the next command, so a stop does not ask for another block first.
        if (parts_.transfer.stopRequested())
            return stop();
        if (const protocol::Transfer sent = parts_.link.sendCommand(41, 1); sent.failed())
            return fail(sent.code());
    }
    // Reached when the state left Transferring from elsewhere: either a stop request or an
    // unexpected end.
    return parts_.transfer.stopRequested() ? stop() : fail(protocol::kResultWrongReply);
}

// The leading partial frame is skipped; whole blocks of the stream's shape go on, the
// remainder waits for the next piece.
void GapDownload::handOn(const std::vector<std::uint8_t>& piece)
{
    // The skip may span several pieces, so only as much as this piece holds is taken off.
    const std::size_t skipped = std::min(skip_, piece.size());
    skip_ -= skipped;
    carry_.insert(carry_.end(), piece.begin() + static_cast<std::ptrdiff_t>(skipped), piece.end());
    const auto blockBytes = static_cast<std::size_t>(parts_.reader.geometry().bytesPerBlock());
    std::size_t start = 0;
    for (; start + blockBytes <= carry_.size(); start += blockBytes)
        parts_.reader.handGapBlock(std::span<const std::uint8_t>(carry_).subspan(start, blockBytes));
    // Erased only after the loop, since the spans handed out point into carry_. With 60-byte
    // blocks, 150 carried bytes give two blocks and leave 30.
    carry_.erase(carry_.begin(), carry_.begin() + static_cast<std::ptrdiff_t>(start));
}

// A trailing partial frame comes again in the stream.
void GapDownload::handOnRest()
{
    const auto frame = static_cast<std::size_t>(parts_.reader.geometry().channels) * 2;
    // Rounds down to whole frames: of 20 bytes in 6-byte frames, 18 go on and 2 are dropped.
    const std::size_t whole = carry_.size() / frame * frame;
    if (whole > 0)
        parts_.reader.handGapBlock(std::span<const std::uint8_t>(carry_).first(whole));
    carry_.clear();
}

int GapDownload::finish(bool pagesToHost)
{
    parts_.transfer.store(TransferState::GapDone);
    parts_.poster.post(EngineEvent::synchronizeFileStatus(numberOf(TransferStatus::Done), 0));
    parts_.poster.post(EngineEvent::message(numberOf(EngineMessageCode::RecordingOnFile), 0));
    parts_.poster.post(EngineEvent::statusChange(numberOf(LinkStatusCode::SavingOnDeviceAndFile), 2));
    if (const int replied = parts_.reader.endGap(); replied != protocol::kResultOk) {
        parts_.poster.post(EngineEvent::synchronizeFileStatus(numberOf(TransferStatus::Failed), replied));
        parts_.poster.post(EngineEvent::statusChange(numberOf(LinkStatusCode::PagesToHost), 0));
        return replied;
    }
    // Changed only once endGap has succeeded; on failure the display setting stays as it was.
    parts_.state.transmittingToDisplay = pagesToHost;
    parts_.poster.post(EngineEvent::statusChange(numberOf(LinkStatusCode::PagesToHost), 1));
    return 0;
}

int GapDownload::fail(int code)
{
    // Returns the code it was given, so callers can report and leave in one statement.
    parts_.transfer.store(TransferState::Failed);
    parts_.reader.abandon();
    parts_.poster.post(EngineEvent::synchronizeFileStatus(numberOf(TransferStatus::Failed), code));
    parts_.poster.post(EngineEvent::statusChange(numberOf(LinkStatusCode::PagesToHost), 0));
    return code;
}

int GapDownload::stop()
{
    parts_.link.sendCommand(27, 0);
    parts_.reader.abandon();
    // Clears input still arriving from the broken-off transfer, so that it is not taken for a
    // later reply.
    parts_.link.drainInput();
    parts_.poster.post(EngineEvent::importFileStatus(numberOf(TransferStatus::StoppedByRequest), clampedToI32(bytesLeft_)));
    return numberOf(DeviceErrorCode::DownloadStopped);
}

}  // namespace iozelvark
