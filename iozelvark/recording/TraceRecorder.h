#pragma once

#include "iozelvark/recording/RecordingHooks.h"
#include "iozelvark/recording/TraceFile.h"
#include "iozelvark/recording/UnfinishedTraces.h"

#include <QString>

#include <cstdint>
#include <mutex>
#include <span>

namespace platform {
class Clock;
}

namespace iozelvark {

struct GroupText;

namespace protocol {
class Link;
}
class EventPoster;
class FileNames;
struct EngineState;
struct StreamHooks;

// The trace file fed from the live stream, on the link thread: creating it inside the stream's
// pause, a file of its own for every recording, appending every block, the zero fill of older firmware, the next part of
// a series past the size limit and the finishing of its header. One access lock, held for the
// life of the control, serialises the writer with the readers of the open file. A write error
// ends the recording as a failed Save; its file is finished as soon as it can be written, at
// the latest as the link closes, where one that still cannot be is said to be left unfinished.
class TraceRecorder {
public:
    struct Parts {
        protocol::Link& link;
        EngineState& state;
        EventPoster& poster;
        const platform::Clock& clock;
    };

    explicit TraceRecorder(Parts parts);

    // The stream's appends and closes come here.
    void installHooks(StreamHooks& hooks);
    RecordingHooks& hooks() { return hooks_; }
    // Held while the open trace file is written, finished or read by others.
    std::mutex& accessLock() { return accessLock_; }
    bool fileOpen() const { return file_.isOpen(); }

    // Creates the recording's trace file and turns recording on file on; runs inside the pause.
    // A file that an earlier recording left under the recording's name is never reopened: the
    // recording takes a free name beside it.
    void threadSavingOnFile();
    // A recording on file that is going on goes on: a second start announces it again and
    // answers true rather than cut it. Another file still open is finished first.
    bool goesOnWithOpenRecording();
    // Why no trace file can be made under the root, which is made when missing; empty when one can.
    QString unusableRoot() const;
    // Save failed, the reason in the log.
    void reportSaveFailed(const QString& reason);
    // 0 written; 36 not recording on file; 42 a failed write or no next part, which ends saving.
    int appendTRCBlock(std::span<const std::uint16_t> block);
    // Zeros for frames the stream lost, so that the samples after them keep their times.
    // 0 written; 36 not recording on file; 42 a failed write, which ends saving.
    int fillLostFrames(std::int64_t frames);
    // Finishes the open file, if any.
    void closeTRCFile();
    // As the link closes: the files whose header could not be written are tried a last time and
    // closed; the log names each that stays unfinished, with what it holds.
    void closeUnfinished();
    // Recording on file off and the file finished, with the state event that says so.
    void stopSavingOnFile();
    // Appends this many zero samples; the caller holds the access lock. 0, or 42 on a failed write.
    int writingZeros(std::int64_t samples);
    // The open file starts at this frame of the recording; the frames before it are lost to it.
    // A header that cannot be written ends saving.
    bool startAtFrame(std::uint32_t frame);
    // The open file's Save started the instrument's recording into its memory: a write error
    // that ends the file ends that recording too.
    void markMemoryRecordingOfSave() { memoryRecordingOfSave_ = true; }

private:
    void completeBuiltHeader();
    QString openTraceFile(const QString& path);
    void keepFileInPlace();
    bool startEmptyFile();
    enum class Start { New, GoesOn };
    void announceRecording(Start start = Start::New);
    QString buildTracePath();
    bool olderFirmware() const;
    bool writeBlock(std::span<const std::uint16_t> block);
    bool takeTimeBase();
    bool partDue() const;
    void beginPartWhenDue();
    bool newContinuationFile(const GroupText& next);
    void renameFirstPart(const QString& closedPath);
    void prepareNextPart(std::uint32_t closedSamples);
    void setLostSamples(std::uint32_t lost, std::int32_t rate);
    bool openNextPart(const std::vector<std::uint16_t>& tail, std::int32_t part);
    // A part change keeps the export going: a host reading exportTrace never sees it end there.
    enum class ExportAfter { Ends, GoesOn };
    // A file whose header cannot be written now is finished later, said as a failed Save unless
    // the caller says why itself.
    enum class Unfinished { Reported, Quiet };
    TraceFile::Finish finishFile(ExportAfter after = ExportAfter::Ends, Unfinished unfinished = Unfinished::Reported);
    void keepUnfinished(const TraceFile::EndTimeOf& endTimeOf, Unfinished unfinished);
    void finishWhatWaits();
    void reportAnswered(const std::vector<UnfinishedTraces::Finished>& answered);
    QString writeFailure() const;
    void endSavingAfterFailure();
    void postStateOfSaving();

    protocol::Link& link_;
    EngineState& state_;
    EventPoster& poster_;
    FileNames& names_;
    const platform::Clock& clock_;
    RecordingHooks hooks_;

    std::mutex accessLock_;
    // The instrument is told the next part's name: blocks handed on meanwhile go to this part.
    bool namingPart_ = false;
    TraceFile file_;
    // The recording's first file without ".trc": its series' parts are named after it.
    QString recordingStem_;
    // An open file whose folder was removed and that no place could take, said once.
    std::string unplaced_;
    // A new file's first block names its time base: the frames of the recording before it.
    bool timeBasePending_ = false;
    bool memoryRecordingOfSave_ = false;
    UnfinishedTraces unfinished_;
};

}  // namespace iozelvark
