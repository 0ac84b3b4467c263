/*
 * Starts and stops acquisition on the instrument as a chain of steps over the link, where a step
 * that cannot go on posts the reason and ends the job. The steps share the instrument's info
 * block: readInfoBlock refreshes it and infoWord judges what it then holds. A start quiets the
 * stream, names the recording, sends the start command, polls until the instrument says it
 * acquires, and only then marks the control as acquiring. A stop goes the other way round: the
 * control's own flags are cleared first, so they hold even if the command fails.
 */
#include "iozelvark/stream/Acquisition.h"

#include "iozelvark/CodeSets.h"
#include "iozelvark/channels/ChannelModel.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/link/InstrumentSettings.h"
#include "iozelvark/link/StatusReader.h"
#include "iozelvark/naming/FileDate.h"
#include "iozelvark/naming/FileTime.h"
#include "iozelvark/protocol/DeviceRecords.h"
#include "iozelvark/protocol/DeviceSectors.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/ModelCode.h"
#include "iozelvark/protocol/ResultCode.h"
#include "iozelvark/stream/StreamHooks.h"
#include "iozelvark/stream/StreamReader.h"
#include "iozelvark/stream/TransmissionPause.h"

#include <thread>

namespace iozelvark {

namespace {

// The module report packs two values in one word: the wait looks at the low byte, and the high
// byte is what gets posted. 0x0300 therefore ends the wait and is reported as 3.
enum AcquisitionInfoWord : std::size_t { kInfoAcquiring = 3, kInfoRecordingIntoMemory = 20, kInfoModuleReport = 21 };
constexpr int kStateConflictType = 2;
// Must differ from both link states checkAlreadyAcquiring can store, since finding it unchanged is
// what lets the start command go out.
constexpr int kNotYetAcquiring = 2;
constexpr char kAcquisitionFirstPart[] = "001 1";

void sleepFor(std::chrono::milliseconds duration)
{
    if (duration.count() > 0)
        std::this_thread::sleep_for(duration);
}

}  // namespace

Acquisition::Acquisition(Parts parts) : parts_(parts) {}

// Looks only at the block already in memory, so a loop testing a word must call readInfoBlock
// again to see it change.
std::uint16_t Acquisition::infoWord(std::size_t word) const
{
    return parts_.state.instrument.infoBlock.words[word];
}

void Acquisition::post(int statusLink, int status)
{
    parts_.poster.post(EngineEvent::statusChange(statusLink, status));
}

// Posts the cause before the failed start. It does not end the job itself: the caller still has to
// return Step::End.
void Acquisition::fail(int status)
{
    parts_.poster.post(EngineEvent::infoError(status, 0));
    post(numberOf(LinkStatusCode::AcquisitionStartFailed), 0);
}

void Acquisition::threadStartAcquire(const QDateTime& now)
{
    parts_.poster.postLog(QStringLiteral("Entrata in threadStartAcquire"), 1);
    post(numberOf(LinkStatusCode::AcquisitionStartBegun), 0);
    int linkState = kNotYetAcquiring;
    int polls = 0;
    // The steps run left to right and the first End skips the rest, so nothing is written to the
    // instrument for the new recording before the stream is stopped and the info block read.
    if (stopStreamAndReadInfo() == Step::End || checkAlreadyAcquiring(linkState) == Step::End
        || prepareRecording(now) == Step::End)
        return;
    // An instrument found acquiring gets no second start command and keeps the state found for it.
    // Otherwise the state is set here in advance, but posted only once the instrument has
    // confirmed.
    if (linkState == kNotYetAcquiring) {
        parts_.link.sendCommand(10, 1);
        parts_.link.settleAfterCommand();
        linkState = numberOf(LinkStatusCode::AcquiringNotSaving);
    }
    if (waitForConfirmation(polls) == Step::End || readRecordingState() == Step::End)
        return;
    // polls goes on from the confirmation instead of starting again, so both waits draw on one
    // count: after 3 polls there, a radio limit of 10 leaves 7 here.
    waitForModules(polls);
    post(linkState, 0);
    // Comes after the link state is posted, so a refusal here takes that state back by posting
    // NotAcquiring.
    if (checkModules() == Step::End)
        return;
    confirmAcquiring();
}

// The reader lets go of the stream before the command goes out, and the failure of either exchange
// with the instrument ends the start.
Acquisition::Step Acquisition::stopStreamAndReadInfo()
{
    parts_.reader.abandon();
    if (const protocol::Transfer sent = parts_.link.sendCommand(20, 0); sent.failed()) {
        fail(static_cast<int>(sent.status));
        return Step::End;
    }
    sleepFor(parts_.link.timing().afterStreamStop);
    parts_.state.fileNames.setTracePath({});
    // Drained only after the wait, so that stream bytes still arriving during it are not taken for
    // the info block's reply.
    parts_.link.drainInput();
    if (const int status = protocol::readInfoBlock(parts_.link, parts_.state.instrument); status != protocol::kResultOk) {
        fail(status);
        return Step::End;
    }
    return Step::Go;
}

// A conflict is reported but does not end the start: the result is Go either way, and linkState
// alone tells the caller that the instrument was already acquiring.
Acquisition::Step Acquisition::checkAlreadyAcquiring(int& linkState)
{
    if (infoWord(kInfoAcquiring) == 0)
        return Step::Go;
    parts_.poster.post(EngineEvent::infoError(numberOf(DeviceErrorCode::StateConflict), kStateConflictType));
    linkState = numberOf(infoWord(kInfoRecordingIntoMemory) != 0 ? LinkStatusCode::SavingOnDeviceOnly
                                                             : LinkStatusCode::AcquiringNotSaving);
    return Step::Go;
}

// The site block names the new recording: its first part and its start date.
Acquisition::Step Acquisition::prepareRecording(const QDateTime& now)
{
    protocol::DeviceState& instrument = parts_.state.instrument;
    if (const int status = protocol::readHeaderSector(parts_.link, instrument, 0); status != protocol::kResultOk) {
        fail(status);
        return Step::End;
    }
    parts_.pause.resetNesting();
    instrument.nameData.group = shared::NameData::makeText(kAcquisitionFirstPart);
    // One converted time gives both the start file time and the date in the name, so the two
    // cannot disagree.
    const shared::SystemTime start = systemTimeOf(now);
    parts_.state.startFileTime = systemTimeToFileTime(start);
    instrument.nameData.code = shared::NameData::makeText(formatFileDate(start));
    // Sent once both the group and the code are filled in, as the sector carries them to the
    // instrument.
    protocol::writeSiteSector(parts_.link, instrument);
    parts_.hooks.prepareAlarms();
    parts_.state.currentSamples = 0;
    parts_.settings.sendStartQuery();
    return Step::Go;
}

// The count is raised before it is tested, so the limit includes the first read: from 0 with a
// limit of 3, the block is read three times with two sleeps between, and the third miss ends the
// start.
Acquisition::Step Acquisition::waitForConfirmation(int& polls)
{
    const protocol::EngineTiming& timing = parts_.link.timing();
    protocol::readInfoBlock(parts_.link, parts_.state.instrument);
    while (infoWord(kInfoAcquiring) == 0) {
        if (++polls >= timing.acquirePollLimit) {
            parts_.poster.post(EngineEvent::infoError(numberOf(DeviceErrorCode::AcquisitionNotConfirmed), 0));
            post(numberOf(LinkStatusCode::AcquisitionStartFailed), 3);
            parts_.poster.post(EngineEvent::message(numberOf(EngineMessageCode::AcquisitionStartFailed), 0));
            return Step::End;
        }
        sleepFor(timing.acquirePoll);
        protocol::readInfoBlock(parts_.link, parts_.state.instrument);
    }
    return Step::Go;
}

// An instrument without its own table gets the model's defaults.
Acquisition::Step Acquisition::readRecordingState()
{
    protocol::DeviceState& instrument = parts_.state.instrument;
    // Defaults go in only when the table was read and is empty; after a failed read the table is
    // left alone and the start goes on.
    if (protocol::readChannelBlock(parts_.link, instrument) == protocol::kResultOk && protocol::channelTableEmpty(instrument))
        parts_.channels.setCalibration(static_cast<std::uint16_t>(parts_.state.kindOfChannels), parts_.state.model,
                                       instrument.header.channelTable());
    protocol::readSiteSector(parts_.link, instrument, 0);
    if (const int status = parts_.status.readStatusBlock(); status != protocol::kResultOk) {
        fail(status);
        return Step::End;
    }
    return Step::Go;
}

// Returns at once without radio or with a single module. Running out of polls is not reported
// here; checkModules judges whatever report the wait ended with.
void Acquisition::waitForModules(int& polls)
{
    const protocol::EngineTiming& timing = parts_.link.timing();
    if (parts_.state.activeModules <= 1 || !parts_.state.radio)
        return;
    while ((infoWord(kInfoModuleReport) & 0xFF) != 0 && polls < timing.radioPollLimit) {
        ++polls;
        sleepFor(timing.radioPoll);
        protocol::readInfoBlock(parts_.link, parts_.state.instrument);
    }
}

Acquisition::Step Acquisition::checkModules()
{
    if (!parts_.state.radio)
        return Step::Go;
    parts_.poster.post(EngineEvent::message(numberOf(EngineMessageCode::LongOperationStarts), 0));
    // Stricter than the wait, which looks at the low byte alone: the whole word must be zero and
    // the instrument must still be acquiring. A report of 0x0200 ends the wait but fails here, and
    // 2 is posted.
    if (infoWord(kInfoModuleReport) == 0 && infoWord(kInfoAcquiring) != 0)
        return Step::Go;
    parts_.state.acquiring = false;
    // The same command as in threadStopAcquire, because the instrument has already been started by
    // now.
    parts_.link.sendCommand(4, 1);
    parts_.link.settleAfterCommand();
    parts_.poster.post(EngineEvent::infoError(numberOf(DeviceErrorCode::AcquisitionNotConfirmed), 0));
    if (const int reported = infoWord(kInfoModuleReport) >> 8; reported != 0)
        parts_.poster.post(EngineEvent::infoError(numberOf(DeviceErrorCode::RadioNetworkReport), reported));
    post(numberOf(LinkStatusCode::NotAcquiring), 0);
    return Step::End;
}

// With radio, the flag, the link state and the message all say that the recording goes into the
// device; without it the saving flag is left as it was.
void Acquisition::confirmAcquiring()
{
    parts_.state.acquiring = true;
    const bool radio = parts_.state.radio;
    if (radio)
        parts_.state.savingOnZelvark = true;
    post(numberOf(radio ? LinkStatusCode::SavingOnDeviceOnly : LinkStatusCode::AcquiringNotSaving), 0);
    parts_.poster.post(EngineEvent::message(
        numberOf(radio ? EngineMessageCode::RecordingIntoDevice : EngineMessageCode::AcquisitionRunning), 0));
}

void Acquisition::threadStopAcquire()
{
    // Transmission ends before the drain, otherwise new blocks could follow the bytes thrown away
    // and mix with later replies.
    if (parts_.reader.transmitting())
        parts_.reader.stopTransmission();
    parts_.link.drainInput();
    parts_.hooks.closeTRCFile();
    parts_.state.savingOnZelvark = false;
    parts_.state.savingOnFile = false;
    parts_.state.acquiring = false;
    parts_.state.fileNames.forgetAlarmFiles();
    // A failed send ends the job with its error alone; the file is closed and the flags are
    // cleared by then.
    if (const protocol::Transfer sent = parts_.link.sendCommand(4, 1); sent.failed()) {
        parts_.poster.post(EngineEvent::infoError(static_cast<int>(sent.status), 0));
        return;
    }
    sleepFor(parts_.link.timing().afterAcquisitionStop);
    // The model without a stream is not asked for its status, and its stop counts as confirmed.
    const int confirmed = parts_.state.model == protocol::kModelWithoutStream ? protocol::kResultOk
                                                                              : parts_.status.readStatusBlock();
    // Without the instrument's status the stop is not confirmed: the failed read is reported
    // instead, beside the control's own state.
    if (confirmed != protocol::kResultOk)
        parts_.poster.post(EngineEvent::infoError(confirmed, 0));
    post(numberOf(LinkStatusCode::NoPagesToHost), 0);
    post(numberOf(LinkStatusCode::NotAcquiring), 0);
    if (confirmed == protocol::kResultOk)
        parts_.poster.post(EngineEvent::message(numberOf(EngineMessageCode::AcquisitionStopped), 0));
}

}  // namespace iozelvark
