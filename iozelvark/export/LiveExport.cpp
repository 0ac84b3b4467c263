/*
 * Keeps an ASCII export growing beside a recording in progress. Recording hooks start it, fill
 * gaps with zero rows and finish it, while the wrapped stream append decides whether a live row
 * may follow. The file, its source path and the append position are guarded by one mutex; methods
 * ending in Locked expect the caller to hold it. The append position is 0 whenever the file is
 * closed.
 */
#include "iozelvark/export/LiveExport.h"

#include "iozelvark/CodeSets.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/export/DatCells.h"
#include "iozelvark/export/DatFileText.h"
#include "iozelvark/export/DatHeader.h"
#include "iozelvark/export/ExportSource.h"
#include "iozelvark/naming/TimeTexts.h"
#include "iozelvark/recording/RecordingHooks.h"
#include "iozelvark/stream/StreamHooks.h"

#include <QFile>
#include <QFileInfo>

#include <span>
#include <utility>

namespace iozelvark {

namespace {

// Rows of zeros go out in pieces of whole rows that fit this many bytes.
constexpr std::size_t kZeroPieceBytes = 65534;
constexpr std::int64_t kManyPieces = 50;

// Built with the same cell routine as live rows, so both have the same width.
std::string zeroRow(int channels)
{
    std::string row;
    for (int c = 0; c < channels; ++c)
        DatCells::appendCell(row, 0.0f);
    return row + "\r\n";
}

QString canonical(const QString& path)
{
    // Makes relative and absolute spellings of a path comparable. Symbolic links are not resolved,
    // and the file need not exist.
    return QFileInfo(path).absoluteFilePath();
}

}  // namespace

LiveExport::LiveExport(const EngineState& state, EventPoster& poster) : state_(state), poster_(poster) {}

void LiveExport::setRowsWanted(RowsWanted rowsWanted)
{
    rowsWanted_ = std::move(rowsWanted);
}

void LiveExport::installHooks(RecordingHooks& hooks)
{
    // Undoes the encoding that file names have in the hooks, since the rest of the class works
    // with QString. The hooks capture this, so the object must outlive them.
    const auto pathOf = [](const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); };
    hooks.startLiveExport = [this, pathOf](const std::string& path) { start(pathOf(path)); };
    hooks.liveExportOpen = [this] { return isOpen(); };
    hooks.zeroRows = [this](std::int64_t samples) { writeZeroRows(samples); };
    hooks.finishLiveExport = [this](double seconds) { finish(seconds); };
}

void LiveExport::followAppends(StreamHooks& hooks)
{
    // The earlier append is moved into the new one, so it must be installed first. Its result is
    // passed on unchanged; 0 lets the rows of that block through writeRow().
    hooks.appendTRCBlock = [this, append = std::move(hooks.appendTRCBlock)](StreamHooks::Block block) {
        const int result = append(block);
        blockInFile_ = result == 0;
        return result;
    };
}

void LiveExport::start(const QString& tracePath)
{
    const std::lock_guard lock(mutex_);
    startLocked(tracePath);
}

void LiveExport::startLocked(const QString& tracePath)
{
    // The previous export ends even when the new one then fails to open.
    closeLocked();
    ExportSource source;
    // Reads the header back from the trace file, which must therefore already be complete on disk.
    const ExportSource::Opened result = source.open(tracePath);
    if (result != ExportSource::Opened::Ok) {
        const DeviceErrorCode error = result == ExportSource::Opened::NotOpened ? DeviceErrorCode::InvalidHandle
                                                                                : DeviceErrorCode::AsciiExportFailed;
        poster_.post(EngineEvent::infoError(numberOf(error), 0));
        return;
    }
    if (!file_.open(DatFileText::datFileOf(tracePath), platform::File::Mode::CreateAlways)) {
        poster_.post(EngineEvent::infoError(numberOf(DeviceErrorCode::InvalidHandle), 0));
        return;
    }
    const auto kinds = static_cast<std::uint16_t>(state_.kindOfChannels.load());
    // Without values the time and length lines are left blank for finish() to fill.
    appendLocked(DatHeader::build(source.header(), DatFileText::shortNameText(tracePath), kinds, std::nullopt));
    markOpened(tracePath);
}

void LiveExport::markOpened(const QString& tracePath)
{
    source_ = canonical(tracePath);
    // Called with the mutex held, so the callback must not call back into methods that lock it.
    rowsWanted_(true);
}

bool LiveExport::isOpen() const
{
    const std::lock_guard lock(mutex_);
    return file_.isOpen();
}

bool LiveExport::exports(const QString& tracePath) const
{
    const std::lock_guard lock(mutex_);
    return file_.isOpen() && source_ == canonical(tracePath);
}

void LiveExport::writeRow(const std::string& row)
{
    // Checked without the mutex, so unwanted rows do not wait for a long zero fill.
    if (!blockInFile_ || !state_.exportTrace)
        return;
    const std::lock_guard lock(mutex_);
    appendLocked(row);
}

void LiveExport::writeZeroRows(std::int64_t samples)
{
    const int channels = state_.channels;
    if (channels <= 0)
        return;
    const std::string row = zeroRow(channels);
    // Samples count all channels together: 12,000 samples of 4 channels are 3,000 rows. At 50
    // bytes a row, 1,310 fit a piece, giving 2 pieces and a rest of 380 rows.
    const std::int64_t rows = samples / channels;
    const auto perPiece = static_cast<std::int64_t>(kZeroPieceBytes / row.size());
    const std::int64_t pieces = rows <= perPiece ? 0 : rows / perPiece;
    std::string piece;
    for (std::int64_t i = 0; i < std::min(rows, perPiece); ++i)
        piece += row;
    // Held for the whole fill, so no live row can get in between the zeros.
    const std::lock_guard lock(mutex_);
    if (pieces > kManyPieces)
        poster_.post(EngineEvent::message(numberOf(EngineMessageCode::Synchronising), 0));
    for (std::int64_t i = 0; i < pieces; ++i)
        appendLocked(piece);
    if (pieces > 0)
        poster_.post(EngineEvent::message(numberOf(EngineMessageCode::RecordingOnFile), 0));
    // The rest never exceeds the rows in piece, so cutting piece to length is enough.
    const std::int64_t rest = rows - pieces * perPiece;
    appendLocked(std::string_view(piece).substr(0, static_cast<std::size_t>(rest) * row.size()));
}

void LiveExport::finish(double durationSeconds)
{
    const std::lock_guard lock(mutex_);
    if (!file_.isOpen())
        return;
    // Lost time moves both dates: with 2 s lost and a duration of 60 s they are 2 s and 62 s after
    // the start, while the length line says 60 s.
    const FileTime start = state_.startFileTime;
    const double lost = state_.lostTime;
    DatFileText::writeAtLine(file_, DatHeader::kStartLine, getDateAndTimeFromStart(start, lost));
    DatFileText::writeAtLine(file_, DatHeader::kEndLine, getDateAndTimeFromStart(start, lost + durationSeconds));
    DatFileText::writeAtLine(file_, DatHeader::kLengthLine, formatDuration(durationSeconds));
    // Comes last, because the lines above are written through the still open file.
    closeLocked();
}

void LiveExport::close()
{
    const std::lock_guard lock(mutex_);
    closeLocked();
}

void LiveExport::closeLocked()
{
    // Returning early keeps the callback paired: one false for each true.
    if (!file_.isOpen())
        return;
    file_.close();
    source_.clear();
    end_ = 0;
    rowsWanted_(false);
}

// Write failures of the live rows are not reported; the next row goes on at the same place.
bool LiveExport::appendLocked(std::string_view bytes)
{
    // Rows that arrive while no export is open are dropped and count as success.
    if (!file_.isOpen() || bytes.empty())
        return true;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::int64_t written = file_.writeAt(end_, std::span(data, bytes.size()));
    if (written <= 0)
        return false;
    end_ += written;
    return written == static_cast<std::int64_t>(bytes.size());
}

}  // namespace iozelvark
