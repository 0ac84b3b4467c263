/*
 * Reads the instrument's status record and works out the recording time its memory still holds.
 * The record is read straight into the shared instrument state, corrected there in place, and then
 * copied field by field into EngineState, with events posted for the acquisition and radio states.
 * The sample counter has to be taken before the channels are corrected, because the recorded byte
 * count is computed from both. The memory duration relies on the channels, frequency, data offset
 * and granularity already in the state, so these must be current before it is asked for.
 */
#include "iozelvark/link/StatusReader.h"

#include "iozelvark/CodeSets.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/protocol/DeviceCommand.h"
#include "iozelvark/protocol/DeviceRecords.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/ModelCode.h"
#include "iozelvark/protocol/ResultCode.h"

#include <algorithm>
#include <limits>

namespace iozelvark {

namespace {

using protocol::WordSumRecord;

// Indices into the words of the status record. Word 11 has no name here; InstrumentSettings sends
// its low byte back together with the rate and channels.
enum StatusRecordWord : std::size_t {
    kStatusChannels = 1,
    kStatusRate = 2,
    kStatusAcquiring = 3,
    kStatusRecordingIntoMemory = 4,
    kStatusVelocityGroup = 5,
    kStatusSecondVelocityGroup = 6,
    kStatusXyzGroup = 7,
    kStatusTrigger = 8,
    kStatusMarker = 9,
    kStatusRadio = 10,
    kStatusActiveModules = 12,
    kStatusLinkedModule = 13,
    kStatusSite = 14,
    kStatusSites = 15,
    kStatusDurationMinutes = 16,
    kStatusCounterHigh = 17,
    kStatusCounterLow = 18,
    kStatusGps = 19,
};

constexpr int kStatusCommand = 20;
constexpr int kStatusArgument = 2;
constexpr std::uint16_t kMostModules = 64;
constexpr int kChannelsPerGroup = 3;
constexpr int kStatusSecondsPerMinute = 60;
// Returned when the repeated query did not go out as a complete command.
constexpr int kResultRepeatNotSent = 4;

bool presentInStatus(const WordSumRecord& record, StatusRecordWord word)
{
    return record.words[word] != 0;
}

void postStatus(EventPoster& poster, LinkStatusCode code, std::int32_t status)
{
    poster.post(EngineEvent::statusChange(numberOf(code), status));
}

}  // namespace

StatusReader::StatusReader(protocol::Link& link, EngineState& state, EventPoster& poster)
    : link_(link), state_(state), poster_(poster)
{
}

int StatusReader::readStatusBlock()
{
    WordSumRecord& record = state_.instrument.statusBlock;
    const int read = protocol::readWordSumRecord(link_, kStatusCommand, kStatusArgument, record);
    // The rest of a late reply would otherwise be taken for the start of the next one.
    if (read == protocol::kResultShortReply)
        link_.drainInput();
    if (read != protocol::kResultOk)
        return read;
    // A failure up to this point returns before the derived state is touched and before any status
    // is posted.
    if (const int repeat = sendRepeatAndDrain(); repeat != protocol::kResultOk)
        return repeat;
    // These steps depend on their order: correctChannels uses the sample counter that
    // takeAcquisitionState stores.
    correctModules(record);
    takeAcquisitionState(record);
    correctChannels(record);
    takeSettings(record);
    return protocol::kResultOk;
}

// The instrument answers the repeated query too; its record must not wait in the input and
// pass for the reply of the next query. The drain leaves a model without stream alone, so its
// answer is purged instead.
int StatusReader::sendRepeatAndDrain()
{
    const protocol::Transfer sent = link_.sendCommand(kStatusCommand, kStatusArgument);
    link_.settleAfterCommand();
    if (sent.bytes < sizeof(protocol::DeviceCommand))
        return kResultRepeatNotSent;
    if (link_.model() == protocol::kModelWithoutStream)
        link_.library().purge(link_.handle(), platform::d2xx::kPurgeRx);
    else
        link_.drainInput();
    return protocol::kResultOk;
}

void StatusReader::correctModules(WordSumRecord& record)
{
    // A reference, so the correction also lands in the stored record. Module numbers outside 1 to
    // 64 become 1.
    std::uint16_t& linked = record.words[kStatusLinkedModule];
    if (linked == 0 || linked > kMostModules)
        linked = 1;
    state_.moduleLinked = linked;
    // The reported number of active modules counts only with the radio on and module 1 linked; in
    // all other cases it is set to 1.
    if (!presentInStatus(record, kStatusRadio) || linked != 1)
        record.words[kStatusActiveModules] = 1;
    state_.activeModules = record.words[kStatusActiveModules];
}

void StatusReader::takeAcquisitionState(const WordSumRecord& record)
{
    const bool acquiring = presentInStatus(record, kStatusAcquiring);
    // The counter arrives as two 16-bit words: high 1 and low 2 give 65538. The high word is
    // widened before the shift so that no bits are lost. When the instrument is not acquiring, the
    // previous count stays.
    if (acquiring)
        state_.currentSamples = static_cast<std::int32_t>(std::uint32_t{record.words[kStatusCounterHigh]} << 16 | record.words[kStatusCounterLow]);
    // This flag belongs to the control and is not part of the record. It selects the status code
    // in the two active branches and is cleared only when the instrument is idle.
    const bool onFile = state_.savingOnFile;
    // Tested first, so recording into memory counts as acquiring even if the acquiring word is 0.
    if (presentInStatus(record, kStatusRecordingIntoMemory)) {
        state_.acquiring = true;
        state_.savingOnZelvark = true;
        postStatus(poster_, onFile ? LinkStatusCode::SavingOnDeviceAndFile : LinkStatusCode::SavingOnDeviceOnly, 1);
    } else if (acquiring) {
        state_.savingOnZelvark = false;
        state_.acquiring = true;
        postStatus(poster_, onFile ? LinkStatusCode::SavingOnFileOnly : LinkStatusCode::AcquiringNotSaving, 1);
    } else {
        state_.acquiring = false;
        state_.savingOnZelvark = false;
        state_.savingOnFile = false;
        postStatus(poster_, LinkStatusCode::NotAcquiring, 1);
    }
}

// Group words count as present or not, so that a stray value neither inflates the channel
// count nor spills into the neighbouring bits of the kind mask.
void StatusReader::correctChannels(WordSumRecord& record)
{
    const auto has = [&record](StatusRecordWord word) { return presentInStatus(record, word) ? 1 : 0; };
    // The first velocity group with the trigger gives 3 + 1 = 4 channels, and the mask built below
    // is then 1 | 8 = 9.
    int channels = kChannelsPerGroup * (has(kStatusVelocityGroup) + has(kStatusSecondVelocityGroup) + has(kStatusXyzGroup)) + has(kStatusTrigger)
        + has(kStatusMarker) + has(kStatusGps);
    // A record without any channel is treated as having the first velocity group. Setting its word
    // in the record makes the mask below agree with the count, and later divisions by the channel
    // count don't meet 0.
    if (channels == 0) {
        record.words[kStatusVelocityGroup] = 1;
        channels = kChannelsPerGroup;
    }
    record.words[kStatusChannels] = static_cast<std::uint16_t>(channels);
    state_.channels = channels;
    // Two bytes per sample and channel: 1000 samples on 4 channels are 8000 bytes. The detour
    // through an unsigned type keeps a counter above the signed 32-bit range from turning
    // negative.
    state_.bytesRecorded = std::int64_t{static_cast<std::uint32_t>(state_.currentSamples)} * 2 * channels;
    // The bit order differs from the word order in the record: GPS takes bit 4 and the marker bit
    // 5.
    state_.kindOfChannels = static_cast<std::int16_t>(has(kStatusVelocityGroup) | has(kStatusSecondVelocityGroup) << 1
                                                      | has(kStatusXyzGroup) << 2 | has(kStatusTrigger) << 3 | has(kStatusGps) << 4
                                                      | has(kStatusMarker) << 5);
}

void StatusReader::takeSettings(const WordSumRecord& record)
{
    state_.instrument.frequency = record.words[kStatusRate];
    state_.radio = presentInStatus(record, kStatusRadio);
    postStatus(poster_, state_.radio ? LinkStatusCode::RadioOn : LinkStatusCode::RadioOff, 0);
    state_.siteNumber = record.words[kStatusSite];
    state_.siteNumberTotal = record.words[kStatusSites];
    // The instrument reports minutes, while the state holds seconds, as setDuration stores them.
    state_.duration = record.words[kStatusDurationMinutes] * kStatusSecondsPerMinute;
}

std::int32_t StatusReader::readMemoryDuration()
{
    if (const protocol::Transfer sent = link_.sendCommand(18, 2); sent.failed())
        return failMemoryRead(static_cast<int>(sent.status));
    protocol::MemoryReply reply{};
    const protocol::Transfer received = link_.read(&reply, sizeof reply);
    if (received.failed())
        return failMemoryRead(static_cast<int>(received.status));
    if (received.bytes < sizeof reply)
        return failMemoryRead(protocol::kResultShortReply);

    const std::uint64_t memorySectors = std::uint64_t{reply.sectorsHigh} << 16 | reply.sectorsLow;
    const std::uint64_t headerSectors = state_.dataOffset / protocol::kSectorSize;
    // The subtraction is unsigned and would wrap to a huge number if the header region exceeded
    // the memory, so that case counts as no free space.
    const std::uint64_t freeSectors = memorySectors > headerSectors ? memorySectors - headerSectors : 0;
    const std::int64_t channels = state_.channels;
    const std::int64_t rate = state_.instrument.frequency;
    // Both values are divisors below; without channels or a rate the duration is 0 and no error is
    // posted.
    if (channels <= 0 || rate <= 0)
        return 0;
    // With 1,000,000 free sectors, 3 channels and 128 Hz this is 512,000,000 / 6 / 128 = 666,666
    // seconds. A granularity of 12 then lowers it to 666,660.
    const std::uint64_t seconds = freeSectors * protocol::kSectorSize / static_cast<std::uint64_t>(channels * 2)
        / static_cast<std::uint64_t>(rate);
    // At least 1, because the rounding divides by it.
    const auto granularity = static_cast<std::uint64_t>(std::max(state_.instrument.granularitySeconds, 1));
    // Limited before the cast, so that a large memory at a low rate cannot overflow the 32-bit
    // result.
    const std::uint64_t reported = std::min<std::uint64_t>(seconds, std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(reported / granularity * granularity);
}

// Returns the 0 that readMemoryDuration reports on failure, so each failed step can post its code
// and leave in one statement.
std::int32_t StatusReader::failMemoryRead(int code)
{
    poster_.infoError(code, 0);
    return 0;
}

}  // namespace iozelvark
