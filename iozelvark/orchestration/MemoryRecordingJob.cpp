/*
 * Gets the instrument recording into its own memory and brings the engine state in line with it. A
 * running stream is stopped first, the info block then decides between sending the start command
 * and adopting a recording already under way, and polling confirms it before the site sector is
 * renamed and the stream resumes. The steps communicate through the instrument image in the engine
 * state, so their order matters: info words are as fresh as the last readInfo, and the naming step
 * relies on newRecording_ having been decided.
 */
#include "iozelvark/orchestration/MemoryRecordingJob.h"

#include "iozelvark/AnsiText.h"
#include "iozelvark/CodeSets.h"
#include "iozelvark/control/EngineEvent.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/naming/BcdConversion.h"
#include "iozelvark/naming/FileDate.h"
#include "iozelvark/naming/FileNames.h"
#include "iozelvark/naming/FileTime.h"
#include "iozelvark/naming/SerialAlias.h"
#include "iozelvark/protocol/DeviceRecords.h"
#include "iozelvark/protocol/DeviceSectors.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/ResultCode.h"
#include "iozelvark/stream/StreamReader.h"

#include <QString>

#include <algorithm>
#include <string>
#include <thread>

namespace iozelvark {

namespace {

enum MemoryJobInfoWord : std::size_t { kJobAcquiring = 3, kJobRecordingIntoMemory = 20 };
constexpr int kRecordingAlreadyRuns = 6;
constexpr char kDefaultSite[] = "SITE NAME";
constexpr char kJobFirstPart[] = "001 1";

// Strips spaces only, not tabs or zeros: "  AB C " has its first other character at 2 and its last
// at 5, so four characters remain, "AB C". Blank or empty text gives an empty string.
std::string withoutOuterBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// A site block field as a file-name word: trimmed and without the characters names refuse.
std::string cleanField(const shared::NameData::Text& text)
{
    const std::string field = withoutOuterBlanks(FileNames::field(text));
    // The byte array must stay a named local, because the view built from it below points into its
    // storage. Trimming again covers blanks left at the edges after sanitising.
    const QByteArray clean = FileNames::sanitizeFileName(fromAnsi(field)).toLatin1();
    return withoutOuterBlanks(std::string_view(clean.constData(), static_cast<std::size_t>(clean.size())));
}

// Must give the same text format as nameRecording writes into the code field, since joinRecording
// compares the two.
std::string startText(const protocol::HeaderImage& header)
{
    return formatFileDate(bcdToSystemTime(header.startTime()));
}

}  // namespace

MemoryRecordingJob::MemoryRecordingJob(const Parts& parts) : parts_(parts) {}

// Reads the cached info block without touching the link; call readInfo first for a current value.
std::uint16_t MemoryRecordingJob::infoWord(std::size_t word) const
{
    return parts_.state.instrument.infoBlock.words[word];
}

// Returns false so that a failing step can post its error and leave in one statement.
bool MemoryRecordingJob::fail(int status)
{
    parts_.poster.post(EngineEvent::infoError(status, 0));
    return false;
}

bool MemoryRecordingJob::threadSavingOnZelvark()
{
    // Remembered before the stop, because it later decides whether the stream is started again.
    const bool streaming = parts_.reader.transmitting();
    if (streaming)
        parts_.reader.stopTransmission();
    if (!readInfo())
        return false;
    // This report does not end the job: the recording found running is still joined below.
    if (streaming && infoWord(kJobRecordingIntoMemory) != 0)
        parts_.poster.post(EngineEvent::infoError(numberOf(DeviceErrorCode::StateConflict), kRecordingAlreadyRuns));
    // Fixed before the start command, since once the wait succeeds the word is nonzero in both
    // cases.
    const bool joined = infoWord(kJobRecordingIntoMemory) != 0;
    if (!(joined ? joinRecording() : startRecording()) || !waitForRecording())
        return false;
    nameRecording();
    // Lets SynchronisedSaving tell a recording it started from one it found, so that a failed Save
    // restarts the acquisition only for the former.
    parts_.state.joinedRecording = joined;
    parts_.state.savingOnZelvark = true;
    if (streaming) {
        parts_.reader.startTransmission();
        parts_.state.transmittingToDisplay = true;
    }
    parts_.poster.post(EngineEvent::statusChange(numberOf(LinkStatusCode::SavingOnDeviceOnly), 0));
    parts_.poster.post(EngineEvent::message(numberOf(EngineMessageCode::RecordingIntoDevice), 0));
    return true;
}

bool MemoryRecordingJob::readInfo()
{
    const int status = protocol::readInfoBlock(parts_.link, parts_.state.instrument);
    return status == protocol::kResultOk || fail(status);
}

// The PC continues the recording's file when the site block still names this recording.
bool MemoryRecordingJob::joinRecording()
{
    protocol::DeviceState& instrument = parts_.state.instrument;
    if (const int status = protocol::readHeaderSector(parts_.link, instrument, 0); status != protocol::kResultOk)
        return fail(status);
    const std::string start = startText(instrument.header);
    protocol::readSiteSector(parts_.link, instrument, 0);
    normaliseSite();
    // An equal code means an earlier run already named this recording, so its PC file is
    // continued.
    newRecording_ = withoutOuterBlanks(FileNames::field(instrument.nameData.code)) != start;
    return true;
}

// Replaces empty site, alias and group with defaults. An empty code may stay, because
// nameRecording overwrites that field.
void MemoryRecordingJob::normaliseSite()
{
    shared::NameData& names = parts_.state.instrument.nameData;
    const std::string site = cleanField(names.site);
    const std::string alias = cleanField(names.alias);
    const std::string group = cleanField(names.group);
    const std::string code = cleanField(names.code);
    names.site = shared::NameData::makeText(site.empty() ? kDefaultSite : site);
    names.alias = shared::NameData::makeText(alias.empty() ? SerialAlias::serialAsName(parts_.state.instrument.serialNumber) : alias);
    names.group = shared::NameData::makeText(group.empty() ? kJobFirstPart : group);
    names.code = shared::NameData::makeText(code);
}

bool MemoryRecordingJob::startRecording()
{
    const protocol::Transfer sent = parts_.link.sendCommand(10, 2);
    parts_.link.settleAfterCommand();
    if (sent.failed())
        return fail(static_cast<int>(sent.status));
    // Also makes nameRecording read the header again, which this path has not done yet.
    newRecording_ = true;
    return true;
}

// An acquisition that ends meanwhile ends the wait as a recording that never started.
bool MemoryRecordingJob::waitForRecording()
{
    const protocol::EngineTiming& timing = parts_.link.timing();
    parts_.link.drainInput();
    if (!readInfo())
        return false;
    // The limit counts pauses, not readings: with a limit of 3 the block is read four times, with
    // three waits between, before the job gives up. A joined recording normally passes at the
    // first reading.
    for (int polls = 0; infoWord(kJobRecordingIntoMemory) == 0; ++polls) {
        if (infoWord(kJobAcquiring) == 0 || polls >= timing.recordingPollLimit)
            return fail(numberOf(DeviceErrorCode::RecordingNotStarted));
        if (timing.recordingPoll.count() > 0)
            std::this_thread::sleep_for(timing.recordingPoll);
        if (!readInfo())
            return false;
    }
    return true;
}

// The recording's start, from the instrument's header, names the recording and starts the
// time base; a joined recording keeps its site block's texts otherwise. A header without a
// date (a default one holds zeros, which the conversion would read as 1 January 2000) leaves
// the acquisition's start in place.
void MemoryRecordingJob::nameRecording()
{
    protocol::DeviceState& instrument = parts_.state.instrument;
    // When the flag is false, joinRecording has already read this header.
    if (newRecording_)
        protocol::readHeaderSector(parts_.link, instrument, 0);
    if (const protocol::BcdTime stored = instrument.header.startTime(); isValidBcdTime(stored))
        parts_.state.startFileTime = systemTimeToFileTime(bcdToSystemTime(stored));
    // Derived from the stored start time rather than the header, so name and time base agree even
    // when the header had no valid date.
    const shared::SystemTime start = fileTimeToSystemTime(parts_.state.startFileTime);
    instrument.nameData.code = shared::NameData::makeText(formatFileDate(start));
    protocol::writeSiteSector(parts_.link, instrument);
    parts_.state.fileNames.buildPartPath();
}

}  // namespace iozelvark
