#pragma once

#include "platform/sync/WorkerThreads.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace iozelvark {

namespace protocol {
struct EngineTiming;
}
class ChannelModel;
class DatExport;
class EventPoster;
class ExportSource;
class LiveExport;
class TransferState;
struct EngineState;

// exportTRC2DAT: the ASCII export of a recording on a thread of its own, either of the open
// recording (an empty name) or of a named one read with a reader state of its own, so that the
// control's header, kind mask and data offset stay as they are. A length of 0 asks for the live
// form for the open recording. Exports run one after another.
class TraceExport {
public:
    struct Parts {
        EngineState& state;
        const ChannelModel& channels;
        EventPoster& poster;
        TransferState& transfer;
        LiveExport& live;
        const protocol::EngineTiming& timing;
    };

    explicit TraceExport(Parts parts);
    // Ends a running export after its current piece and joins it.
    ~TraceExport();
    TraceExport(const TraceExport&) = delete;
    TraceExport& operator=(const TraceExport&) = delete;

    // Answers 0; a thread that cannot be made is reported as infoError(46).
    std::int32_t exportTRC2DAT(const QString& fileName, double start, double length);

private:
    struct Request {
        QString fileName;
        double start = 0.0;
        double length = 0.0;
    };

    void threadExportTRC2DAT(const Request& request);
    void exportOpenRecording(const QString& path, const Request& request);
    void exportNamedRecording(const Request& request);
    bool openSource(ExportSource& source, const QString& path, bool named);
    DatExport makeExport();
    void restFor(std::chrono::milliseconds time);
    bool stopping() const;

    Parts parts_;
    std::mutex runMutex_;
    mutable std::mutex stopMutex_;
    std::condition_variable stopChanged_;
    bool stopping_ = false;
    platform::WorkerThreads threads_;
};

}  // namespace iozelvark
