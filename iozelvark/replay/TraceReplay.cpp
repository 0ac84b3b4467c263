/*
 * Replays a stretch of the trace file to the host on a thread of its own. A request takes a new
 * ticket and starts a thread, which waits for its turn, turns times into a window of whole frames,
 * then reads that window piece by piece and offers one page per channel. The ticket travels down
 * to the pages, so an outdated replay stops between channels. The engine state is shared: its size
 * slot tells how many frames the current piece holds and is put back at the end.
 */
#include "iozelvark/replay/TraceReplay.h"

#include "iozelvark/CodeSets.h"
#include "iozelvark/channels/ChannelModel.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/control/Handshake.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <vector>

namespace iozelvark {

namespace {

constexpr int kReplayMostChannels = 16;

}  // namespace

TraceReplay::TraceReplay(Parts parts) : parts_(parts) {}

TraceReplay::~TraceReplay()
{
    // The threads capture this, so they must end before the members go.
    join();
}

void TraceReplay::join()
{
    threads_.joinAll();
}

void TraceReplay::plotTraceFrame(double start, double len)
{
    if (parts_.state.fileNames.tracePath().isEmpty()) {
        parts_.poster.post(EngineEvent::message(numberOf(EngineMessageCode::NoTracesToReplay), 0));
        return;
    }
    // Outside file mode the start is shifted by the file's own start time, so that it counts from
    // the beginning of the file.
    if (!parts_.state.fileMode)
        start -= getAbsoluteTime(parts_.state.startFileTime, 0.0);
    // The new ticket outdates the replays before it; the request is copied into the thread because
    // this local ends with the call.
    const Request request{start, len, ++ticket_};
    if (!threads_.start([this, request] { threadPlotTraceFrame(request); }))
        parts_.poster.post(EngineEvent::infoError(numberOf(DeviceErrorCode::ThreadNotStarted), 0));
}

void TraceReplay::threadPlotTraceFrame(const Request& request)
{
    // One replay runs at a time. The ticket is checked after the wait, since a later request may
    // have come in meanwhile.
    const std::lock_guard replay(replayMutex_);
    if (parts_.handshake.closing() || superseded(request.ticket))
        return;
    platform::File file;
    if (!file.openForReading(QFile::encodeName(parts_.state.fileNames.tracePath()).toStdString()))
        return;
    const std::int64_t size = file.size();
    // The length follows from the file size only while no recording is being saved, and only with
    // fields that can be divided by.
    if (!parts_.state.savingOnFile && fieldsUsable(size)) {
        const auto frameBytes = static_cast<std::int64_t>(parts_.state.channels) * 2;
        const auto frames = (size - static_cast<std::int64_t>(parts_.state.dataOffset)) / frameBytes;
        parts_.state.totalLengthTime = static_cast<double>(frames) / parts_.state.instrument.frequency;
    }
    plotTracesFromFile(file, request);
}

// Checked before anything divides by them or reads with them.
bool TraceReplay::fieldsUsable(std::int64_t fileSize) const
{
    const std::int32_t channels = parts_.state.channels;
    // The last test keeps the data length from being negative when the offset is subtracted from
    // the size.
    return channels >= 1 && channels <= kReplayMostChannels && parts_.state.instrument.frequency != 0
        && parts_.state.dataOffset <= static_cast<std::uint64_t>(fileSize);
}

void TraceReplay::refuse()
{
    parts_.poster.post(EngineEvent::infoError(numberOf(DeviceErrorCode::ReplayCannotRead), 0));
    parts_.poster.post(EngineEvent::message(numberOf(EngineMessageCode::NoTracesToReplay), 0));
}

// Start and length count whole frames; a negative start counts as 0.
bool TraceReplay::plan(std::int64_t fileSize, double start, double len, Window& out) const
{
    const double rate = parts_.state.instrument.frequency;
    const std::int64_t frameBytes = std::int64_t{parts_.state.channels} * 2;
    const auto dataOffset = static_cast<std::int64_t>(parts_.state.dataOffset);
    // The division drops an incomplete last frame.
    const std::int64_t held = (fileSize - dataOffset) / frameBytes;
    const double startFrames = std::max(0.0, std::floor(rate * start));
    // Compared as doubles before the cast, so a start too large for an integer is refused here.
    if (!(startFrames < static_cast<double>(held)))
        return false;
    out.startFrame = static_cast<std::int64_t>(startFrames);
    out.startOffset = dataOffset + out.startFrame * frameBytes;
    const double wanted = std::max(0.0, std::floor(rate * len));
    const std::int64_t available = held - out.startFrame;
    // With 1000 frames a second and 5000 held, a start of 4.5 and a length of 1.0 give start frame
    // 4500 and 1000 wanted; 500 are available, so the window is cut to 500.
    out.cut = !(wanted <= static_cast<double>(available));
    out.frames = out.cut ? available : static_cast<std::int64_t>(wanted);
    return out.frames > 0;
}

void TraceReplay::plotTracesFromFile(const platform::File& file, const Request& request)
{
    const std::int64_t size = file.size();
    Window window;
    if (!fieldsUsable(size) || !plan(size, request.start, request.len, window)) {
        refuse();
        return;
    }
    // The replay overwrites the size slot for its pieces; the value noted here is restored once
    // they are done.
    const std::int32_t noted = parts_.state.sizeSlot;
    if (parts_.state.fileMode)
        parts_.state.currentSamples = static_cast<std::int32_t>(window.startFrame);
    if (request.start == 0.0)
        parts_.poster.post(EngineEvent::plotFileStatus(numberOf(TransferStatus::StartOfFileReached), 0));
    replayPieces(file, window, request.ticket);
    if (window.cut && !superseded(request.ticket))
        parts_.poster.post(EngineEvent::plotFileStatus(numberOf(TransferStatus::EndOfFileReached), 0));
    parts_.state.sizeSlot = noted;
}

void TraceReplay::replayPieces(const platform::File& file, const Window& window, std::uint64_t ticket)
{
    const std::int64_t piece = ReplayPages::kPieceFrames;
    // 1300 frames make two full pieces and a rest of 276; exactly 512 make no full piece and a
    // rest of 512, so one piece either way round.
    const std::int64_t fullPieces = window.frames > piece ? window.frames / piece : 0;
    const std::int64_t rest = window.frames - fullPieces * piece;
    const std::int32_t channels = parts_.state.channels;
    // Set before the first page is offered, so that the size already fits the first piece.
    parts_.state.sizeSlot = static_cast<std::int32_t>(fullPieces > 0 ? piece : rest);
    parts_.poster.post(EngineEvent::statusChange(numberOf(LinkStatusCode::PagesToHost), 0));
    std::vector<std::uint16_t> samples(static_cast<std::size_t>(piece * channels));
    std::int64_t offset = window.startOffset;
    for (std::int64_t i = 0; i < fullPieces + (rest > 0 ? 1 : 0); ++i) {
        const std::int64_t frames = i < fullPieces ? piece : rest;
        if (i == fullPieces)
            parts_.state.sizeSlot = static_cast<std::int32_t>(rest);
        const std::span<std::uint16_t> wanted(samples.data(), static_cast<std::size_t>(frames * channels));
        const std::int64_t read = readPiece(file, offset, wanted);
        if (read <= 0)
            return;
        // A short read shrinks the size to the frames really there, before their pages are
        // offered.
        if (read < frames)
            parts_.state.sizeSlot = static_cast<std::int32_t>(read);
        if (!offerPiece(wanted.first(static_cast<std::size_t>(read * channels)), ticket))
            return;
        if (parts_.state.fileMode)
            parts_.state.currentSamples += static_cast<std::int32_t>(read);
        // Two bytes a sample: 512 frames of 4 channels move the offset by 4096.
        offset += read * channels * 2;
    }
}

// Whole frames read, or -1 on failure.
std::int64_t TraceReplay::readPiece(const platform::File& file, std::int64_t offset, std::span<std::uint16_t> out)
{
    // Held for one read only, so the recorder can write between pieces.
    const std::lock_guard access(parts_.accessLock);
    const std::int64_t bytes = file.readAt(offset, {reinterpret_cast<std::uint8_t*>(out.data()), out.size_bytes()});
    // An incomplete frame at the end is not counted; less than one whole frame gives 0, which ends
    // the replay.
    return bytes < 0 ? -1 : bytes / (std::int64_t{parts_.state.channels} * 2);
}

// False once the host can take no more pages or a later request has superseded this replay.
bool TraceReplay::offerPiece(std::span<const std::uint16_t> frames, std::uint64_t ticket)
{
    const std::int32_t channels = parts_.state.channels;
    for (std::int32_t c = 0; c < channels; ++c) {
        // Checked before each channel, so that a newer replay waiting for the mutex gets its turn
        // without the rest of this piece.
        if (superseded(ticket))
            return false;
        // The page is filled before its point is offered, and the next piece reuses the same page
        // for this channel.
        const std::int32_t point = pages_.fill(c, frames, channels, parts_.channels.coefficient(c), ticket);
        if (!parts_.handshake.offerReplayTrace(c, point))
            return false;
    }
    return true;
}

}  // namespace iozelvark
