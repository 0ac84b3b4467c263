/*
 * Simulates recording an acquisition into partition 0's ring. start only sets a time; advance,
 * called with the current time, confirms the recording once that time is reached, then keeps the
 * ring's write position in step with the frames made. join enters a recording that is already
 * under way. When the acquisition ends, advance copies partition 0's region into the current site
 * and moves on to the next one. All progress is held in the instrument's state, so nothing moves
 * between calls of advance.
 */
#include "standin/memory/MemoryRecording.h"

#include "standin/instrument/Instrument.h"
#include "standin/memory/InstrumentMemory.h"
#include "standin/memory/PartitionMemory.h"
#include "standin/stream/StreamCommands.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

namespace standin {

namespace {

using Fault = InstrumentFaults::Fault;

enum RecordingInfoWord : std::size_t { kRecordingInfoAcquiring = 3, kRecordingInfoRecordingIntoMemory = 20 };
enum RecordingStatusWord : std::size_t {
    kRecordingChannels = 1,
    kRecordingRate = 2,
    kRecordingStatusAcquiring = 3,
    kRecordingStatusIntoMemory = 4,
    kRecordingSite = 14,
    kRecordingSites = 15,
};

constexpr int kMemoryRecordingPartition = 0;
constexpr double kRecordingMsPerSecond = 1000.0;

// The info words and the status words both carry this flag, so they are set together.
void markRecording(InstrumentState& state)
{
    state.infoWords[kRecordingInfoRecordingIntoMemory] = 1;
    state.statusWords[kRecordingStatusIntoMemory] = 1;
}

}  // namespace

bool MemoryRecording::start(Instrument& instrument, int argument)
{
    if (argument != 2)
        return false;
    InstrumentState& state = instrument.state();
    // The command is accepted, but no start time is set, so advance has nothing to confirm.
    if (state.faults.armed(Fault::RecordingNeverConfirms)) {
        instrument.note("memory recording never confirms");
        return true;
    }
    if (!state.stream.acquiring) {
        instrument.note("no acquisition to record");
        return true;
    }
    // A repeated command before the start puts the time off again, as it overwrites the earlier
    // one.
    state.recording.startAt = instrument.now() + state.recording.startDelayMs;
    state.recording.dropsAcquisition = state.faults.take(Fault::RecordingDropsAcquisition).has_value();
    return true;
}

void MemoryRecording::begin(Instrument& instrument)
{
    // The ring is emptied before the flag is set, so a new recording starts with nothing written.
    prepareRing(instrument);
    instrument.state().recording.recording = true;
}

void MemoryRecording::join(Instrument& instrument, std::uint32_t frames)
{
    InstrumentState& state = instrument.state();
    const double rate = std::max<std::uint16_t>(state.statusWords[kRecordingRate], 1);
    StreamState& stream = state.stream;
    stream.confirmAt.reset();
    stream.acquiring = true;
    // Dates the start back by the time the frames took: 500 frames at 100 per second put it 5,000
    // ms before now. The rate is at least 1, which keeps the division valid.
    stream.acquisitionStartMs = instrument.now() - frames * kRecordingMsPerSecond / rate;
    stream.nextFrame = frames;
    state.infoWords[kRecordingInfoAcquiring] = 1;
    state.statusWords[kRecordingStatusAcquiring] = 1;
    markRecording(state);
    StreamCommands::stampStartTime(instrument);
    begin(instrument);
    // begin has just set the write position to 0; this brings it up to the frames already made
    // without waiting for the next advance.
    followFrames(instrument, instrument.now());
    instrument.note("recording into memory since " + std::to_string(frames) + " frames");
}

// An acquisition that ended takes its pending start and its recording with it.
void MemoryRecording::advance(Instrument& instrument, double now)
{
    MemoryRecordingState& recording = instrument.state().recording;
    if (!instrument.state().stream.acquiring) {
        recording.startAt.reset();
        // The flag is cleared as it is read, so an ended recording is kept once and not again on
        // the next call.
        if (std::exchange(recording.recording, false))
            keepInCurrentSite(instrument);
        return;
    }
    if (recording.startAt && now >= *recording.startAt) {
        // The planned time is saved before the reset and becomes the recording's start, so a late
        // call of advance does not shift it.
        const double startMs = *recording.startAt;
        recording.startAt.reset();
        if (std::exchange(recording.dropsAcquisition, false)) {
            dropAcquisition(instrument);
            return;
        }
        confirm(instrument, startMs);
    }
    // This also runs right after a confirmation, because begin has set the flag by then.
    if (recording.recording)
        followFrames(instrument, now);
}

std::optional<double> MemoryRecording::nextEventAt(Instrument& instrument)
{
    return instrument.state().recording.startAt;
}

// The frames of the recording count from its start.
void MemoryRecording::confirm(Instrument& instrument, double startMs)
{
    InstrumentState& state = instrument.state();
    state.stream.acquisitionStartMs = startMs;
    state.stream.nextFrame = 0;
    markRecording(state);
    StreamCommands::stampStartTime(instrument);
    begin(instrument);
    instrument.note("recording into memory");
}

// The frames counted up to the last look while acquiring are the recording's.
void MemoryRecording::keepInCurrentSite(Instrument& instrument)
{
    InstrumentState& state = instrument.state();
    const int sites = state.statusWords[kRecordingSites] & 0xFF;
    const int site = state.statusWords[kRecordingSite];
    const std::vector<std::uint8_t>* current = InstrumentMemory::headerRegion(state, kMemoryRecordingPartition);
    // Site 0 is left out, being the source of the copy. With no sites the range is empty, so the
    // function returns before the remainder by sites would divide by zero.
    std::vector<std::uint8_t>* kept = site >= 1 && site <= sites ? InstrumentMemory::headerRegion(state, site) : nullptr;
    if (!current || !kept)
        return;
    *kept = *current;
    state.recording.keptSites.insert(site);
    // The next site follows in a circle: of three sites, 1 leads to 2, 2 to 3 and 3 back to 1.
    state.statusWords[kRecordingSite] = static_cast<std::uint16_t>(site % sites + 1);
    instrument.note("recording kept in site " + std::to_string(site));
}

void MemoryRecording::dropAcquisition(Instrument& instrument)
{
    instrument.note("acquisition drops");
    StreamCommands::endAcquisition(instrument);
}

// The ring takes the memory that the header sectors leave.
void MemoryRecording::prepareRing(Instrument& instrument)
{
    InstrumentState& state = instrument.state();
    const std::optional<PartitionMemory::Geometry> found = PartitionMemory::geometry(state, kMemoryRecordingPartition);
    if (!found)
        return;
    const std::uint64_t header = std::uint64_t{found->base} + PartitionMemory::kZeroSectors;
    // The maximum keeps the unsigned subtraction from wrapping and the length at 1 or more: 1,000
    // memory sectors with a header of 70 leave 930, while a memory of 50 gives 71 - 70 = 1.
    const auto length = static_cast<std::uint32_t>(std::max<std::uint64_t>(std::uint64_t{state.memorySectors}, header + 1) - header);
    PartitionMemory::setGeometry(state, kMemoryRecordingPartition, {found->base, 0, length, 0, state.statusWords[kRecordingChannels]});
}

void MemoryRecording::followFrames(Instrument& instrument, double now)
{
    InstrumentState& state = instrument.state();
    const std::optional<PartitionMemory::Geometry> found = PartitionMemory::geometry(state, kMemoryRecordingPartition);
    if (!found || found->length == 0)
        return;
    const std::uint64_t frameBytes = 2u * std::max<std::uint16_t>(found->channels, 1);
    // Only full sectors count: 100 frames of 6 bytes are 600 bytes and give 1.
    const std::uint64_t sectors = std::uint64_t{StreamCommands::framesMade(instrument, now)} * frameBytes / InstrumentMemory::kSectorSize;
    PartitionMemory::Geometry geometry = *found;
    geometry.written = static_cast<std::uint32_t>(std::min<std::uint64_t>(sectors, std::numeric_limits<std::uint32_t>::max()));
    // written keeps counting past the ring's end while wrap is the place inside it: with length
    // 1,000, 2,300 written sectors give 300. A ring that is just full still has wrap 0.
    geometry.wrap = geometry.written > geometry.length ? geometry.written % geometry.length : 0;
    // The region is rewritten only when a sector has been completed, not on each call.
    if (geometry.written != found->written || geometry.wrap != found->wrap)
        PartitionMemory::setGeometry(state, kMemoryRecordingPartition, geometry);
}

}  // namespace standin
