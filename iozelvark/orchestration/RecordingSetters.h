#pragma once

#include <functional>

namespace iozelvark {

class EventPoster;
class LinkThread;
class MemoryRecordingJob;
struct EngineState;

// The recording setters of the host's thread: they post their jobs to the link thread; the
// start of a recording in memory waits for its outcome while posted events keep flowing.
class RecordingSetters {
public:
    struct Parts {
        EngineState& state;
        EventPoster& poster;
        LinkThread& linkThread;
        MemoryRecordingJob& memoryRecording;
        // threadCreateAlarmFile, and whether thresholds are set (maxAlarms not 0).
        std::function<void()> createAlarmFile;
        std::function<bool()> thresholdsSet;
    };

    explicit RecordingSetters(Parts parts);

    void setSavingOnZelvark(bool flag);

private:
    bool startMemoryRecording();
    void reportThreadNotStarted();

    Parts parts_;
};

}  // namespace iozelvark
