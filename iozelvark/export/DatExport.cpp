/*
 * Writes a chosen window of a recording as an ASCII file and posts its start, progress and end as
 * events. run() turns the window into whole frames with plan(), sends the header and then the rows
 * through append() into a part file, and lets settle() give that file its final name or remove it.
 * The file and the append position are members shared by these steps, so one object can carry just
 * one export at a time.
 */
#include "iozelvark/export/DatExport.h"

#include "iozelvark/CodeSets.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/download/TransferState.h"
#include "iozelvark/export/DatCells.h"
#include "iozelvark/export/DatFileText.h"
#include "iozelvark/export/DatHeader.h"
#include "iozelvark/export/ExportSource.h"
#include "iozelvark/naming/BcdConversion.h"
#include "iozelvark/naming/TimeTexts.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <span>
#include <thread>
#include <vector>

namespace iozelvark {

namespace {

// Limits the text of a piece, not the samples read for it. Four channels make rows of 12 x 4 + 2 =
// 50 bytes, so a piece holds 1,310 rows.
constexpr std::size_t kMostPieceBytes = 65532;
constexpr std::string_view kInvalidTime = "invalid";
// The export is written under this name beside its final one until it is whole.
constexpr const char* kIncompleteSuffix = ".part";
// Every tenth piece from the end is followed by the rest; the others only yield.
constexpr std::int64_t kPiecesPerRest = 10;

// Events carry 32-bit data while byte counts are 64-bit: 3,000,000,000 bytes left are posted as
// 2,147,483,647 instead of wrapping to a negative number.
std::int32_t clampedData(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// Both callables must hold a target, since calling an empty std::function throws.
DatExport::DatExport(EventPoster& poster, TransferState& transfer, std::chrono::milliseconds rest, Rest restFor,
                     Stopping stopping)
    : poster_(poster), transfer_(transfer), rest_(rest), restFor_(std::move(restFor)), stopping_(std::move(stopping))
{
}

void DatExport::post(std::int32_t status, std::int64_t data) const
{
    poster_.post(EngineEvent::exportFileStatus(status, clampedData(data)));
}

// Start and length count whole frames; a start before the samples or with no whole frame after
// it is refused.
bool DatExport::plan(const ExportSource& source, const Window& window, Plan& out) const
{
    const std::int64_t frameBytes = source.frameBytes();
    // Integer division drops a partial frame at the end of the file.
    const std::int64_t totalFrames = (source.size() - source.dataOffset()) / frameBytes;
    const double rate = source.rate();
    // The negated comparison also refuses a start that is NaN.
    if (!(window.start >= 0.0) || rate * window.start >= static_cast<double>(totalFrames))
        return false;
    const auto startFrame = static_cast<std::int64_t>(std::floor(rate * window.start));
    out.startOffset = source.dataOffset() + startFrame * frameBytes;
    out.frames = totalFrames - startFrame;
    // Taken before the length shortens the plan, because header() needs it when the window has no
    // length. At 100 Hz with 1,000 frames, a start of 2.5 s leaves 750 frames, or 7.5 s; a length
    // of 3 s then cuts the plan to 300 frames.
    out.availableSeconds = static_cast<double>(out.frames) / rate;
    if (window.length > 0.0 && window.length < out.availableSeconds)
        out.frames = static_cast<std::int64_t>(std::floor(rate * window.length));
    return true;
}

std::string DatExport::header(const ExportSource& source, const Reading& reading, const Window& window,
                              const Plan& plan) const
{
    const double length = window.length > 0.0 ? window.length : plan.availableSeconds;
    // Lost samples put the first sample later than the start time. With 2 s lost, a window from 10
    // s lasting 5 s is dated 12 s and 17 s after startTime.
    const double from = window.start + reading.lostTime;
    // A recording whose start is no date has no times to give, rather than made-up ones.
    const bool dated = isValidBcdTime(source.header().startTime());
    const DatHeader::Values values{dated ? getDateAndTimeFromStart(reading.startTime, from) : std::string(kInvalidTime),
                                   dated ? getDateAndTimeFromStart(reading.startTime, from + length) : std::string(kInvalidTime),
                                   formatDuration(length)};
    const std::string shortName = DatFileText::shortNameText(source.path());
    return DatHeader::build(source.header(), shortName, reading.unitsMask, values);
}

void DatExport::run(ExportSource& source, const Reading& reading, const Window& window)
{
    Plan planned;
    // Refused before any file is created, so an earlier export stays as it was.
    if (!plan(source, window, planned)) {
        post(numberOf(TransferStatus::Refused), 1);
        return;
    }
    const std::string datPath = DatFileText::datFileOf(source.path());
    const std::string partPath = datPath + kIncompleteSuffix;
    if (!file_.open(partPath, platform::File::Mode::CreateAlways)) {
        const std::int32_t code = numberOf(DeviceErrorCode::InvalidHandle);
        poster_.post(EngineEvent::infoError(code, 0));
        post(numberOf(TransferStatus::Failed), code);
        return;
    }
    end_ = 0;
    End end = append(header(source, reading, window, planned)) ? End::Done : End::Failed;
    // A length shorter than one frame plans no rows: the file then holds just the header, and the
    // export ends as Done without a Started event.
    if (end == End::Done && planned.frames > 0) {
        transfer_.store(TransferState::FileOpened);
        post(numberOf(TransferStatus::Started), planned.frames * source.frameBytes());
        transfer_.store(TransferState::Transferring);
        end = writeRows(source, reading, planned);
        transfer_.store(TransferState::Idle);
    }
    // Closed before settle(), because Windows can refuse to rename or remove an open file.
    file_.close();
    end = settle(partPath, datPath, end);
    if (end == End::Failed)
        post(numberOf(TransferStatus::Failed), numberOf(DeviceErrorCode::AsciiExportFailed));
    else if (end == End::Stopped)
        post(numberOf(TransferStatus::StoppedByRequest), 0);
    else
        post(numberOf(TransferStatus::Done), 0);
}

// Only a whole export takes the name of one; anything less is removed.
DatExport::End DatExport::settle(const std::string& partPath, const std::string& datPath, End end) const
{
    std::error_code error;
    if (end == End::Done) {
        // Replaces an earlier export of the same name. A failed rename does not throw here; it
        // turns the result into Failed and the part file is removed.
        std::filesystem::rename(partPath, datPath, error);
        if (!error)
            return end;
        end = End::Failed;
    }
    std::filesystem::remove(partPath, error);
    return end;
}

DatExport::End DatExport::writeRows(ExportSource& source, const Reading& reading, const Plan& plan)
{
    const std::int64_t frameBytes = source.frameBytes();
    const auto perPiece = static_cast<std::int64_t>(kMostPieceBytes / DatCells::rowBytes(source.channels()));
    // At 1,310 rows a piece, 3,000 frames give 2 full pieces and a rest of 380. A window of one
    // piece or less goes out entirely as the rest.
    const std::int64_t fullPieces = plan.frames <= perPiece ? 0 : plan.frames / perPiece;
    std::int64_t offset = plan.startOffset;
    std::int64_t left = plan.frames * frameBytes;
    for (std::int64_t piece = 0; piece < fullPieces; ++piece) {
        if (!writePiece(source, reading, offset, perPiece))
            return End::Failed;
        offset += perPiece * frameBytes;
        left -= perPiece * frameBytes;
        // Counted in source bytes, like the total in the Started event, not in bytes of text.
        post(numberOf(TransferStatus::Progress), left);
        restAfterPiece(fullPieces - piece - 1);
        if (stopRequested())
            return End::Stopped;
    }
    const std::int64_t rest = plan.frames - fullPieces * perPiece;
    if (rest > 0) {
        if (!writePiece(source, reading, offset, rest))
            return End::Failed;
        post(numberOf(TransferStatus::Progress), 0);
    }
    // A stop that arrives during the last piece still counts, although all rows are written by
    // then.
    return stopRequested() ? End::Stopped : End::Done;
}

bool DatExport::writePiece(ExportSource& source, const Reading& reading, std::int64_t offset, std::int64_t frames)
{
    std::vector<std::uint16_t> samples(static_cast<std::size_t>(frames * source.channels()));
    if (!source.read(offset, samples))
        return false;
    std::string text;
    text.reserve(static_cast<std::size_t>(frames) * DatCells::rowBytes(source.channels()));
    DatCells::appendRows(text, samples, source.channels(), reading.coefficients);
    return append(text);
}

bool DatExport::append(std::string_view bytes)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::int64_t written = file_.writeAt(end_, std::span(data, bytes.size()));
    if (written != static_cast<std::int64_t>(bytes.size()))
        return false;
    end_ += written;
    return true;
}

void DatExport::restAfterPiece(std::int64_t piecesToGo) const
{
    // Counting down makes the last full piece end in a rest: 25 pieces rest after the 5th, 15th
    // and 25th.
    if (piecesToGo % kPiecesPerRest == 0)
        restFor_(rest_);
    else
        std::this_thread::yield();
}

bool DatExport::stopRequested() const
{
    return transfer_.stopRequested() || stopping_();
}

}  // namespace iozelvark
