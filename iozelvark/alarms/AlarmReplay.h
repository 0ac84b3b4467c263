#pragma once

#include "shared/AlarmEvent.h"

#include <atomic>

namespace platform {
class WorkerThreads;
}

namespace iozelvark {

class AlarmFile;
class EventPoster;
class Handshake;
struct EngineState;

// threadPlotAlarmFrame: offers the host, through alarmReady, every AlarmEvent record of the
// alarm file that lies wholly inside a window of the recording, on a thread of its own. With an
// instrument linked each offer waits for endPlotAlarm; bound to a file it does not, and every
// event carries its own copy of its record.
class AlarmReplay {
public:
    struct Parts {
        AlarmFile& file;
        EventPoster& poster;
        Handshake& handshake;
        const EngineState& state;
        platform::WorkerThreads& workers;
    };

    explicit AlarmReplay(const Parts& parts);

    // plotAlarmFrame: start and len in seconds from the start of the recording (the host's step
    // plays no part). infoError(46) when the thread cannot be started.
    void plotAlarmFrame(double start, double len);
    // While a replay runs or waits for the file.
    bool running() const { return active_.load() > 0; }

private:
    struct Window {
        double start = 0.0;
        double length = 0.0;
    };

    void threadPlotAlarmFrame(Window window);
    // False when the host will take no more.
    bool offer(const shared::AlarmEvent& record);

    Parts parts_;
    std::atomic<int> active_{0};
};

}  // namespace iozelvark
