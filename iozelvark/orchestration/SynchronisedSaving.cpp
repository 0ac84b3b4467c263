#include "iozelvark/orchestration/SynchronisedSaving.h"

#include "iozelvark/CodeSets.h"
#include "iozelvark/control/EngineEvent.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/control/LinkThread.h"
#include "iozelvark/link/StatusReader.h"
#include "iozelvark/orchestration/MemoryRecordingJob.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/ModelCode.h"
#include "iozelvark/protocol/WireRecords.h"
#include "iozelvark/recording/TraceRecorder.h"
#include "iozelvark/stream/StreamReader.h"

#include <QString>

#include <algorithm>
#include <thread>

namespace iozelvark {

namespace {

constexpr std::int32_t kFirstFirmwareWithGap = 20130917;
constexpr std::int64_t kSector = protocol::kSectorSize;

std::int64_t atLeastZero(std::int64_t value)
{
    return std::max<std::int64_t>(value, 0);
}

}  // namespace

SynchronisedSaving::SynchronisedSaving(const Parts& parts) : parts_(parts), gap_(parts.gap) {}

void SynchronisedSaving::setSaving(bool flag)
{
    EngineState& state = parts_.state;
    if (!flag || !state.acquiring)
        return;
    if (!parts_.linkThread.enqueue([this] { threadSaving(); }, LinkThread::Bracket::OutsidePause)) {
        state.savingOnFile = false;
        state.savingOnZelvark = false;
        parts_.poster.post(EngineEvent::message(numberOf(EngineMessageCode::SavingFailed), 0));
    }
}

void SynchronisedSaving::threadSaving()
{
    EngineState& state = parts_.state;
    if (!state.acquiring) {
        parts_.poster.post(EngineEvent::message(numberOf(EngineMessageCode::SavingFailed), 0));
        return;
    }
    if (parts_.traceRecorder.goesOnWithOpenRecording())
        return;
    if (const QString problem = parts_.traceRecorder.unusableRoot(); !problem.isEmpty()) {
        parts_.traceRecorder.reportSaveFailed(problem);
        parts_.poster.post(EngineEvent::statusChange(numberOf(LinkStatusCode::AcquiringNotSaving), 1));
        return;
    }
    // Set aside for the catch-up; the stream after it goes on with it.
    const bool pagesToHost = state.transmittingToDisplay;
    const bool recordingBefore = state.savingOnZelvark;
    if (!recordEverywhere()) {
        endFailedSave(recordingBefore, pagesToHost);
        return;
    }
    if (startedMemoryRecording(recordingBefore))
        parts_.traceRecorder.markMemoryRecordingOfSave();
    if (state.instrument.versionDevice < kFirstFirmwareWithGap) {
        parts_.reader.startTransmission();
        state.transmittingToDisplay = true;
        return;
    }
    const std::int64_t room = roomInSectors();
    // The counter is read somewhere between the query and its answer, and what follows the
    // answer (the repeated query, the drain) may take long: timed from the query, the stream
    // after the gap is never judged ahead of the instrument for the engine's own delays.
    const double counterReadAt = parts_.reader.busNow();
    parts_.status.readStatusBlock();
    const std::int32_t counterRead = state.currentSamples;
    const std::int64_t onDevice = std::int64_t{static_cast<std::uint32_t>(counterRead)} * frameBytes() / kSector;
    const Plan plan = planNewFile(onDevice, room);
    if (!parts_.traceRecorder.startAtFrame(static_cast<std::uint32_t>(plan.firstFrame)))
        return;
    state.transmittingToDisplay = false;
    parts_.poster.post(EngineEvent::message(numberOf(EngineMessageCode::Synchronising), 0));
    parts_.poster.post(EngineEvent::statusChange(numberOf(LinkStatusCode::Synchronising), 0));
    const std::int64_t bytes = std::int64_t{plan.sectors} * kSector;
    parts_.poster.post(EngineEvent::synchronizeFileStatus(numberOf(TransferStatus::Started),
                                                          static_cast<std::int32_t>(std::min<std::int64_t>(bytes, INT32_MAX))));
    state.currentSamples = static_cast<std::int32_t>(plan.firstFrame);
    gap_.downloadGap({plan.first, bytes, plan.firstFrame, pagesToHost, counterRead, counterReadAt});
}

// The stream stops, the instrument records into its memory (a model without a stream gets a
// default header instead), and the alarm file and the trace file are opened.
bool SynchronisedSaving::recordEverywhere()
{
    EngineState& state = parts_.state;
    if (parts_.reader.transmitting())
        parts_.reader.stopTransmission();
    if (!state.savingOnZelvark && state.model != protocol::kModelWithoutStream) {
        if (!parts_.memoryRecording.threadSavingOnZelvark()) {
            parts_.poster.postSaveFailed(QStringLiteral("the instrument did not start recording into its memory"));
            return false;
        }
        std::this_thread::sleep_for(parts_.link.timing().recordingSettle);
    }
    parts_.createAlarmFile();
    parts_.traceRecorder.threadSavingOnFile();
    return state.savingOnFile;
}

// A Save that could not open its file leaves nothing it started: a recording into the
// instrument's memory that it began ends with the acquisition, which starts again at once (the
// instrument has no other way to end it); otherwise the stream goes on as it was.
void SynchronisedSaving::endFailedSave(bool recordingBefore, bool pagesToHost)
{
    EngineState& state = parts_.state;
    const bool restart = startedMemoryRecording(recordingBefore);
    if (restart) {
        parts_.poster.postLog(QStringLiteral("The recording into the instrument's memory that the failed Save started is "
                                             "ended: the acquisition starts again"), 0);
        parts_.restartAcquisition();
    }
    if (!state.acquiring)
        return;
    if (!parts_.reader.transmitting())
        parts_.reader.startTransmission();
    state.transmittingToDisplay = pagesToHost;
    if (!restart) {
        const bool memory = state.savingOnZelvark;
        parts_.poster.post(EngineEvent::statusChange(
            numberOf(memory ? LinkStatusCode::SavingOnDeviceOnly : LinkStatusCode::AcquiringNotSaving), memory ? 0 : 1));
    }
    parts_.poster.post(EngineEvent::statusChange(numberOf(LinkStatusCode::PagesToHost), 1));
}

// Nothing to do once the acquisition or that recording has ended, or a new Save records.
void SynchronisedSaving::endMemoryRecordingOfFailedSave()
{
    const EngineState& state = parts_.state;
    if (state.acquiring && state.savingOnZelvark && !state.savingOnFile)
        endFailedSave(false, state.transmittingToDisplay);
}

bool SynchronisedSaving::startedMemoryRecording(bool recordingBefore) const
{
    return parts_.state.savingOnZelvark && !recordingBefore && !parts_.state.joinedRecording;
}

std::int64_t SynchronisedSaving::roomInSectors()
{
    const EngineState& state = parts_.state;
    const std::int64_t seconds = parts_.status.readMemoryDuration();
    return atLeastZero(seconds * state.instrument.frequency * frameBytes() / kSector - state.instrument.header.blockSize());
}

std::int64_t SynchronisedSaving::frameBytes() const
{
    return std::int64_t{parts_.state.channels} * 2;
}

// The first whole frame at or after the first sector.
SynchronisedSaving::Plan SynchronisedSaving::planNewFile(std::int64_t onDevice, std::int64_t room) const
{
    const std::int64_t first = atLeastZero(onDevice - room);
    const auto firstFrame = static_cast<std::uint64_t>((first * kSector + frameBytes() - 1) / frameBytes());
    return Plan{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(onDevice - first), firstFrame};
}

}  // namespace iozelvark
