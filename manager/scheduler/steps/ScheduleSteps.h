#pragma once

#include "manager/scheduler/steps/EndWatch.h"
#include "manager/scheduler/steps/OwedRestarts.h"
#include "manager/scheduler/steps/PlannedRuns.h"
#include "manager/scheduler/steps/ScheduleWait.h"
#include "manager/scheduler/steps/StepNeighbours.h"
#include "manager/scheduler/steps/StepQueue.h"
#include "manager/scheduler/steps/WindowSteps.h"

#include <QString>

#include <cstdint>

namespace platform {
class Clock;
class TimerHost;
}

namespace shell {
class BridgeApi;
class DeviceWindowPort;
class LogSink;
class MessageTable;
}

namespace scheduler {

class ModuleSchedule;
class ScheduleFolder;
class ScheduleGrid;

// Carries out the steps the bridge's scheduler posts for each entry, on the device windows and
// the entry, and shows each in the entry's row.
class ScheduleSteps {
public:
    struct Parts {
        ModuleSchedule& module;
        // Keeps the restarts owed.
        const ScheduleFolder& folder;
        ScheduleGrid& grid;
        shell::BridgeApi& bridge;
        shell::LogSink& log;
        const shell::MessageTable& messages;
        StepNeighbours neighbours;
        const platform::Clock& clock;
        platform::TimerHost& timers;
    };

    explicit ScheduleSteps(Parts parts);
    ScheduleSteps(const ScheduleSteps&) = delete;
    ScheduleSteps& operator=(const ScheduleSteps&) = delete;

    // Every step as posted: a slot without a row is logged and ignored, and a step that arrives
    // while a window binds waits until none does.
    void handleScheduleStep(std::int64_t step, std::int64_t slot);
    // At start-up: the restarts that the last run of the program owed when it ended are carried
    // out once the instrument's window shows, else the operator is told the instrument stays
    // stopped.
    void resumeOwedRestarts();
    // See ScheduleWait.
    std::int32_t slotAwaitingReport(std::int32_t timerId) { return wait_.slotAwaitingReport(timerId); }

private:
    void handleEntryStep(std::int64_t step, int slot);
    // The steps that need the serial's window; without one the entry is marked done and no
    // status follows. False for other steps.
    bool handleWindowStep(std::int64_t step, int slot);
    void status(std::int64_t step, std::int64_t slot);
    // The saving step as posted; false when the run cannot record.
    bool startSaving(std::int64_t step, int slot, shell::DeviceWindowPort* window);
    // Until the recording the step started runs, or the run's end: a Save that the window's
    // engine reports failed meanwhile, beyond failedBefore, fails the run at once with the
    // engine's reason.
    void watchBeginning(std::int64_t step, const QString& serial, std::int32_t timerId, std::int32_t failedBefore);
    static bool recordingBegun(std::int64_t step, shell::DeviceWindowPort& window);
    // The run finds its instrument recording: it leaves that recording alone and records the
    // rest of its interval itself should it end first.
    void rideFoundRecording(std::int64_t step, int slot, shell::DeviceWindowPort& window);
    // The log and the entry's row name the file once the window has one; false before.
    bool tellMinutesIn(const QString& serial, std::int32_t timerId, const QString& file);
    // inMemory: the recording found went into the instrument's memory, and so ends with the
    // acquisition; one on file alone ends while the acquisition goes on.
    void recordTheRest(std::int64_t step, const QString& serial, std::int32_t timerId, bool inMemory);
    void acquireForTheRest(const QString& serial, std::int32_t timerId);
    void startOwnRecording(std::int64_t step, const QString& serial, std::int32_t timerId);
    // At the planned end: the recording must still run then, or the run failed.
    void stopRecording(const QString& serial, std::int32_t timerId, std::uint32_t flags);
    bool stillRecording(const QString& serial, std::int32_t timerId, std::uint32_t flags);
    void endRecordingOnly(const QString& serial, std::int32_t timerId, std::uint32_t flags);
    // Stops the acquisition and starts it again once it has ended; owed until it runs again.
    void restartAcquisition(const QString& serial, std::int32_t timerId);
    // Starts the owed acquisition on the serial's window and settles it once it runs; without a
    // window, or when it does not start, the log says the instrument stays stopped.
    void startAgain(const QString& serial, std::int32_t watchId);
    void leftStopped(const QString& serial, const QString& why);
    void recordOnFileInstead(int slot, shell::DeviceWindowPort& window);
    bool recordedOnFile(std::int32_t timerId, std::uint32_t flags) const;
    // The run records nothing more: the log and the entry's row say so.
    void failRun(std::int32_t timerId, const QString& serial, const QString& why);

    Parts parts_;
    // Before the parts whose timers carry out their work through it.
    StepQueue queue_;
    PlannedRuns runs_;
    EndWatch endWatch_;
    // Apart from the end watches: a run's start can come while its entry's last run still
    // waits for its restart.
    EndWatch beginWatch_;
    OwedRestarts owed_;
    ScheduleWait wait_;
    WindowSteps windowSteps_;
};

}  // namespace scheduler
