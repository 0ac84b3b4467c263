#pragma once

#include "platform/files/File.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace iozelvark {

class EventPoster;
struct RecordingHooks;
struct StreamHooks;
struct EngineState;

// The control's one export file written beside a recording in progress: its header with
// blank value lines, then the rows the stream and the zero fill hand it, and at the end of the
// recording the start, end and length lines written over the blanks.
class LiveExport {
public:
    // Called with true once rows are wanted, and with false when the file closes.
    using RowsWanted = std::function<void(bool wanted)>;

    LiveExport(const EngineState& state, EventPoster& poster);
    LiveExport(const LiveExport&) = delete;
    LiveExport& operator=(const LiveExport&) = delete;

    // Set once, before any other thread uses the object.
    void setRowsWanted(RowsWanted rowsWanted);

    // Serves the trace-file writer's live export hooks.
    void installHooks(RecordingHooks& hooks);
    // Wraps the stream's append, installed before, so that rows follow only the blocks that
    // reached the trace file.
    void followAppends(StreamHooks& hooks);

    // Closes the open export file and starts "<tracePath>.dat" anew with the live header.
    void start(const QString& tracePath);

    bool isOpen() const;
    // Whether the open export file is that of this recording.
    bool exports(const QString& tracePath) const;

    void writeRow(const std::string& row);
    // Rows of zeros for a zero fill of this many samples of the control's channels.
    void writeZeroRows(std::int64_t samples);
    // Writes the start, end and length of a recording that lasted this long, then closes.
    void finish(double durationSeconds);
    void close();

private:
    void startLocked(const QString& tracePath);
    void closeLocked();
    bool appendLocked(std::string_view bytes);
    void markOpened(const QString& tracePath);

    std::atomic<bool> blockInFile_{false};
    const EngineState& state_;
    EventPoster& poster_;
    RowsWanted rowsWanted_ = [](bool) {};

    mutable std::mutex mutex_;
    platform::File file_;
    QString source_;
    std::int64_t end_ = 0;
};

}  // namespace iozelvark
