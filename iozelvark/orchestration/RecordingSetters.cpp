#include "iozelvark/orchestration/RecordingSetters.h"

#include "iozelvark/CodeSets.h"
#include "iozelvark/control/EngineEvent.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/control/LinkThread.h"
#include "iozelvark/orchestration/MemoryRecordingJob.h"
#include "platform/sync/PumpUntil.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <utility>

namespace iozelvark {

namespace {

// The wait lasts as long as the job; the pump re-checks far more often.
constexpr std::chrono::hours kWaitSlice{1};

}  // namespace

RecordingSetters::RecordingSetters(Parts parts) : parts_(std::move(parts)) {}

void RecordingSetters::setSavingOnZelvark(bool flag)
{
    parts_.poster.post(EngineEvent::message(numberOf(EngineMessageCode::LongOperationStarts), 0));
    if (!flag) {
        parts_.state.savingOnZelvark = false;
        return;
    }
    if (!startMemoryRecording() || !parts_.thresholdsSet())
        return;
    if (!parts_.linkThread.enqueue(parts_.createAlarmFile))
        reportThreadNotStarted();
}

// Waits, pumping the host's events, until the job has ended: the job may offer pages to the
// host before it stops the stream. A flag already set, by a recording the instrument was making
// before, does not end the wait, so that the recording is named when the setter returns.
bool RecordingSetters::startMemoryRecording()
{
    const auto ended = std::make_shared<std::atomic<bool>>(false);
    const bool queued = parts_.linkThread.enqueue(
        [this, ended] {
            parts_.memoryRecording.threadSavingOnZelvark();
            ended->store(true);
            platform::notifyWaiters();
        },
        LinkThread::Bracket::OutsidePause);
    if (!queued) {
        parts_.state.savingOnZelvark = false;
        reportThreadNotStarted();
        return false;
    }
    const auto settled = [&ended] { return ended->load(); };
    while (!platform::pumpUntil(settled, kWaitSlice)) {
    }
    return true;
}

void RecordingSetters::reportThreadNotStarted()
{
    parts_.poster.post(EngineEvent::infoError(numberOf(DeviceErrorCode::ThreadNotStarted), 0));
}

}  // namespace iozelvark
