#pragma once

#include "iozelvark/orchestration/GapDownload.h"

#include <cstdint>
#include <functional>

namespace iozelvark {

namespace protocol {
class Link;
}
class EventPoster;
class LinkThread;
class MemoryRecordingJob;
class StatusReader;
class StreamReader;
class TraceRecorder;
struct EngineState;

// threadSaving: the instrument records into its memory and the PC file at once. The file, always
// a new one, is completed from the instrument's memory for what was recorded before the PC
// joined, as far as the memory holds it, and the stream then goes on into it. One link-thread
// job, outside the stream's pause.
class SynchronisedSaving {
public:
    struct Parts {
        protocol::Link& link;
        EngineState& state;
        EventPoster& poster;
        StreamReader& reader;
        StatusReader& status;
        MemoryRecordingJob& memoryRecording;
        TraceRecorder& traceRecorder;
        // threadCreateAlarmFile.
        std::function<void()> createAlarmFile;
        // threadStopAcquire, then threadStartAcquire: the only end of a memory recording.
        std::function<void()> restartAcquisition;
        GapDownload::Parts gap;
        LinkThread& linkThread;
    };

    // What to fetch, in sectors of the instrument's memory, and the frame the file goes on with.
    struct Plan {
        std::uint32_t first = 0;
        std::uint32_t sectors = 0;
        // The file starts at this frame; the frames before it are lost to it.
        std::uint64_t firstFrame = 0;
    };

    explicit SynchronisedSaving(const Parts& parts);

    // The saving setter, on the host's thread: TRUE while acquiring queues threadSaving; FALSE
    // leaves the recording as it is.
    void setSaving(bool flag);
    void threadSaving();
    // The instrument's memory is being fetched into the file.
    bool gapFetchRunning() const { return gap_.running(); }
    // A write error ended the file of a Save that started the instrument's recording into its
    // memory: that recording ends as after a Save whose file could not be made. A link-thread
    // job, outside the stream's pause.
    void endMemoryRecordingOfFailedSave();

private:
    bool recordEverywhere();
    bool startedMemoryRecording(bool recordingBefore) const;
    void endFailedSave(bool recordingBefore, bool pagesToHost);
    Plan planNewFile(std::int64_t onDevice, std::int64_t room) const;
    std::int64_t roomInSectors();
    std::int64_t frameBytes() const;

    Parts parts_;
    GapDownload gap_;
};

}  // namespace iozelvark
