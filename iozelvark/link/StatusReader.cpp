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

enum StatusWord : std::size_t {
    Channels = 1,
    Rate = 2,
    Acquiring = 3,
    RecordingIntoMemory = 4,
    VelocityGroup = 5,
    SecondVelocityGroup = 6,
    XyzGroup = 7,
    Trigger = 8,
    Marker = 9,
    Radio = 10,
    ActiveModules = 12,
    LinkedModule = 13,
    Site = 14,
    Sites = 15,
    DurationMinutes = 16,
    CounterHigh = 17,
    CounterLow = 18,
    Gps = 19,
};

constexpr int kStatusCommand = 20;
constexpr int kStatusArgument = 2;
constexpr std::uint16_t kMostModules = 64;
constexpr int kChannelsPerGroup = 3;
constexpr int kSecondsPerMinute = 60;
constexpr int kResultRepeatNotSent = 4;

bool present(const WordSumRecord& record, StatusWord word)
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
    if (read == protocol::kResultShortReply)
        link_.drainInput();
    if (read != protocol::kResultOk)
        return read;
    if (const int repeat = sendRepeatAndDrain(); repeat != protocol::kResultOk)
        return repeat;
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
    std::uint16_t& linked = record.words[LinkedModule];
    if (linked == 0 || linked > kMostModules)
        linked = 1;
    state_.moduleLinked = linked;
    if (!present(record, Radio) || linked != 1)
        record.words[ActiveModules] = 1;
    state_.activeModules = record.words[ActiveModules];
}

void StatusReader::takeAcquisitionState(const WordSumRecord& record)
{
    const bool acquiring = present(record, Acquiring);
    if (acquiring)
        state_.currentSamples = static_cast<std::int32_t>(std::uint32_t{record.words[CounterHigh]} << 16 | record.words[CounterLow]);
    const bool onFile = state_.savingOnFile;
    if (present(record, RecordingIntoMemory)) {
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
    const auto has = [&record](StatusWord word) { return present(record, word) ? 1 : 0; };
    int channels = kChannelsPerGroup * (has(VelocityGroup) + has(SecondVelocityGroup) + has(XyzGroup)) + has(Trigger)
        + has(Marker) + has(Gps);
    if (channels == 0) {
        record.words[VelocityGroup] = 1;
        channels = kChannelsPerGroup;
    }
    record.words[Channels] = static_cast<std::uint16_t>(channels);
    state_.channels = channels;
    state_.bytesRecorded = std::int64_t{static_cast<std::uint32_t>(state_.currentSamples)} * 2 * channels;
    state_.kindOfChannels = static_cast<std::int16_t>(has(VelocityGroup) | has(SecondVelocityGroup) << 1
                                                      | has(XyzGroup) << 2 | has(Trigger) << 3 | has(Gps) << 4
                                                      | has(Marker) << 5);
}

void StatusReader::takeSettings(const WordSumRecord& record)
{
    state_.instrument.frequency = record.words[Rate];
    state_.radio = present(record, Radio);
    postStatus(poster_, state_.radio ? LinkStatusCode::RadioOn : LinkStatusCode::RadioOff, 0);
    state_.siteNumber = record.words[Site];
    state_.siteNumberTotal = record.words[Sites];
    state_.duration = record.words[DurationMinutes] * kSecondsPerMinute;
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
    const std::uint64_t freeSectors = memorySectors > headerSectors ? memorySectors - headerSectors : 0;
    const std::int64_t channels = state_.channels;
    const std::int64_t rate = state_.instrument.frequency;
    if (channels <= 0 || rate <= 0)
        return 0;
    const std::uint64_t seconds = freeSectors * protocol::kSectorSize / static_cast<std::uint64_t>(channels * 2)
        / static_cast<std::uint64_t>(rate);
    const auto granularity = static_cast<std::uint64_t>(std::max(state_.instrument.granularitySeconds, 1));
    const std::uint64_t reported = std::min<std::uint64_t>(seconds, std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(reported / granularity * granularity);
}

std::int32_t StatusReader::failMemoryRead(int code)
{
    poster_.infoError(code, 0);
    return 0;
}

}  // namespace iozelvark
