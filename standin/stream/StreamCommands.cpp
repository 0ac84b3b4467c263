/*
 * Plays the acquisition and sample stream of a simulated instrument on its simulated clock.
 * Commands change the flags and times in StreamState, and advance() turns the time reached into
 * the confirmation, blocks and stray bytes. A block holds one slot of frames; nextFrame, the first
 * frame not yet sent, sets the block's end time, the counter in replies and the end of a timed
 * recording. Paced blocks go out when their last frame is made, unpaced ones whenever the queue
 * runs low. Stop and hold must finish the current block before they change the flags.
 */
#include "standin/stream/StreamCommands.h"

#include "standin/instrument/Instrument.h"
#include "standin/memory/InstrumentMemory.h"
#include "standin/memory/MemoryRecording.h"
#include "standin/instrument/StatusCommands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

namespace standin {

namespace {

using Fault = InstrumentFaults::Fault;

enum StreamInfoWord : std::size_t { kStreamInfoAcquiring = 3, kStreamInfoRecordingIntoMemory = 20 };
enum StreamStatusWord : std::size_t {
    kStreamChannels = 1, kStreamRate = 2, kStreamStatusAcquiring = 3, kStreamStatusIntoMemory = 4, kStreamRadio = 10, kStreamDurationMinutes = 16,
    kStreamCounterHigh = 17, kStreamCounterLow = 18,
};
enum StreamArgument { Stop = 0, Start = 1, Hold = 3, Resume = 4 };

constexpr int kSlotsPerSecond = 16;
constexpr std::uint32_t kSamplesWithoutRate = 8;
constexpr std::uint16_t kPatternBase = 16384;
constexpr std::uint32_t kPatternFrames = 2048;
constexpr std::uint16_t kPatternStep = 16;
// Unpaced, the instrument keeps this many blocks waiting for the host.
constexpr std::size_t kUnpacedBlocks = 4;
constexpr std::size_t kReplyTail = 10;
// Firmware from this date sends the frames made while the stream was held.
constexpr long kFirstFirmwareWithBacklog = 20130917;
constexpr std::size_t kDayAt = 27;
constexpr std::size_t kMonthAt = 30;
constexpr std::size_t kYearAt = 34;
constexpr int kDurationParameter = 12;
constexpr std::size_t kDurationModeByte = 5;
constexpr int kTimedMode = 1;
constexpr double kSecondsPerMinute = 60.0;
constexpr double kStreamMsPerSecond = 1000.0;
// The start time in a header region: second, minute, hour, day, month, year of the century,
// each packed BCD in the low byte of a little-endian word.
constexpr std::size_t kRegionStartTime = 0x020;

// Keeps the last two decimal digits, tens in the high nibble: 59 gives 0x59 and 113 gives 0x13.
std::uint8_t packedBcd(int value)
{
    return static_cast<std::uint8_t>((value / 10 % 10) << 4 | value % 10);
}

std::uint32_t rateOf(Instrument& instrument)
{
    return instrument.state().statusWords[kStreamRate];
}

int channelsOf(Instrument& instrument)
{
    return instrument.state().statusWords[kStreamChannels];
}

std::uint32_t samplesPerSlot(Instrument& instrument)
{
    // Rate 256 gives 16 frames per slot. A rate below 16 divides to 0, and a block of no frames
    // would never move nextFrame on, so the fallback size takes over.
    const std::uint32_t samples = rateOf(instrument) / kSlotsPerSecond;
    return samples == 0 ? kSamplesWithoutRate : samples;
}

// The date of the firmware text as yyyymmdd, where the engine reads it.
long firmwareDate(const std::vector<std::uint8_t>& firmware)
{
    static constexpr std::string_view kMonths = "janfebmaraprmayjunjulaugsepoctnovdec";
    const std::string text(firmware.begin(), firmware.end());
    // The year's four characters must fit. Text too short, or without a known month, gives 0,
    // which compares as older than any dated firmware.
    if (text.size() < kYearAt + 4)
        return 0;
    const std::size_t month = kMonths.find(text.substr(kMonthAt, 3));
    if (month == std::string_view::npos)
        return 0;
    // The month's position in kMonths is three times its index: "sep" is found at 24, so 24 / 3 +
    // 1 = 9, and 17 sep 2013 becomes 20130917.
    return std::atol(text.substr(kYearAt, 4).c_str()) * 10000 + static_cast<long>(month / 3 + 1) * 100
           + std::atol(text.substr(kDayAt, 2).c_str());
}

void push16(std::vector<std::uint8_t>& bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Uses up the fault when it was set for this very argument; one set for 20,4 stays in place
// through a reply to 20,1.
bool takeUnmarkedReply(Instrument& instrument, int argument)
{
    InstrumentFaults& faults = instrument.state().faults;
    if (faults.value(Fault::StreamReplyUnmarked) != argument)
        return false;
    faults.take(Fault::StreamReplyUnmarked);
    return true;
}

}  // namespace

void StreamCommands::install(Instrument& instrument)
{
    instrument.registerCommand(20, stream);
    instrument.registerCommand(10, acquire);
    instrument.registerCommand(4, stopAcquisition);
}

// A ramp that climbs 16 per frame and restarts every 2048 frames, with the channel added: frame
// 2049 on channel 2 gives 16384 + 16 * 1 + 2 = 16402. Its peak on channel 0 is 49136, within 16
// bits.
std::uint16_t StreamCommands::sample(std::uint32_t frame, int channel)
{
    return static_cast<std::uint16_t>(kPatternBase + kPatternStep * (frame % kPatternFrames) + channel);
}

// Paced, the count follows from the time since the acquisition began: 500 ms at rate 256 make 128
// frames. Unpaced or not acquiring, the clock makes no frames, so the next unsent frame is the
// answer.
std::uint32_t StreamCommands::framesMade(Instrument& instrument, double now)
{
    const StreamState& stream = instrument.state().stream;
    if (!stream.acquiring || !stream.paced)
        return stream.nextFrame;
    return static_cast<std::uint32_t>(std::floor((now - stream.acquisitionStartMs) * rateOf(instrument) / kStreamMsPerSecond));
}

bool StreamCommands::stream(Instrument& instrument, int argument)
{
    StreamState& stream = instrument.state().stream;
    switch (argument) {
    case Stop:
        // The command still counts as handled; streaming stays set, so advance() goes on sending.
        if (instrument.state().faults.take(Fault::StreamIgnoresStop)) {
            instrument.note("stream goes on after 20,0");
            return true;
        }
        // Must come before the flag is cleared, because finishCurrentBlock() sends nothing once
        // streaming is false.
        finishCurrentBlock(instrument);
        stream.streaming = false;
        return true;
    case Start:
        startStream(instrument);
        return true;
    case Hold:
        // Same order as for stop: a held stream has no block to finish. While held, nextFrame
        // stays put and framesMade() runs on if the stream is paced.
        finishCurrentBlock(instrument);
        stream.held = true;
        return true;
    case Resume:
        resumeStream(instrument);
        return true;
    default: {
        // Other arguments are status requests. The counter words are refreshed first so that the
        // status handler finds the current count, split into halves: 70000 becomes 1 and 4464.
        if (stream.acquiring) {
            std::array<std::uint16_t, InstrumentState::kRecordWords>& words = instrument.state().statusWords;
            const std::uint32_t counter = framesMade(instrument, instrument.now());
            words[kStreamCounterHigh] = static_cast<std::uint16_t>(counter >> 16);
            words[kStreamCounterLow] = static_cast<std::uint16_t>(counter & 0xFFFF);
        }
        return StatusCommands::status(instrument, argument);
    }
    }
}

bool StreamCommands::acquire(Instrument& instrument, int argument)
{
    if (argument == 2)
        return MemoryRecording::start(instrument, argument);
    if (argument != 1)
        return false;
    // Accepted without setting confirmAt, so this command leaves advance() nothing to confirm.
    if (instrument.state().faults.armed(Fault::NeverConfirms)) {
        instrument.note("acquisition never confirms");
        return true;
    }
    instrument.state().radioPollsLeft = instrument.state().radioReadyPolls;
    StreamState& stream = instrument.state().stream;
    // Sets just the due time; acquiring turns true in confirm(), once advance() reaches it.
    // Repeating 10,1 before then moves the time back by the delay from the new command.
    stream.confirmAt = instrument.now() + stream.confirmDelayMs;
    stampStartTime(instrument);
    return true;
}

// The recording that 10,1 begins carries the instrument clock's time in its header.
void StreamCommands::stampStartTime(Instrument& instrument)
{
    InstrumentState& state = instrument.state();
    std::vector<std::uint8_t>* region = InstrumentMemory::headerRegion(state, 0);
    if (!region)
        return;
    const std::array<int, 6> now = state.clock.now();
    // The clock gives year, month, day, hour, minute, second; the header wants them in reverse,
    // with 2013 cut to 13.
    const int fields[] = {now[5], now[4], now[3], now[2], now[1], now[0] % 100};
    std::size_t at = kRegionStartTime;
    for (const int field : fields) {
        (*region)[at++] = packedBcd(field);
        (*region)[at++] = 0;
    }
}

bool StreamCommands::stopAcquisition(Instrument& instrument, int argument)
{
    if (argument != 1)
        return false;
    // The last block goes out first, since endAcquisition() clears the flag that lets it be sent.
    finishCurrentBlock(instrument);
    endAcquisition(instrument);
    return true;
}

void StreamCommands::endAcquisition(Instrument& instrument)
{
    InstrumentState& state = instrument.state();
    // Drops a pending 10,1 too; otherwise advance() would start an acquisition after it was
    // stopped.
    state.stream.confirmAt.reset();
    state.stream.acquiring = false;
    state.stream.streaming = false;
    state.infoWords[kStreamInfoAcquiring] = 0;
    state.infoWords[kStreamInfoRecordingIntoMemory] = 0;
    state.statusWords[kStreamStatusAcquiring] = 0;
    state.statusWords[kStreamStatusIntoMemory] = 0;
}

void StreamCommands::acquireSinceStart(Instrument& instrument)
{
    // confirm() takes the start time from confirmAt, so it must hold a value; 0.0 makes a paced
    // stream count its frames from simulated time 0.
    instrument.state().stream.confirmAt = 0.0;
    stampStartTime(instrument);
    confirm(instrument);
}

void StreamCommands::confirm(Instrument& instrument)
{
    InstrumentState& state = instrument.state();
    state.stream.acquiring = true;
    // The start is the due time, not the time of the call, so a late advance() does not shift the
    // frames. It must be read before confirmAt is reset.
    state.stream.acquisitionStartMs = *state.stream.confirmAt;
    state.stream.confirmAt.reset();
    state.stream.nextFrame = 0;
    state.infoWords[kStreamInfoAcquiring] = 1;
    state.statusWords[kStreamStatusAcquiring] = 1;
    // A nonzero word here means the acquisition is recorded into memory as well, and both sets of
    // words have to show it.
    if (state.statusWords[kStreamRadio] != 0) {
        state.infoWords[kStreamInfoRecordingIntoMemory] = 1;
        state.statusWords[kStreamStatusIntoMemory] = 1;
        MemoryRecording::begin(instrument);
    }
    instrument.note("acquisition confirmed");
}

void StreamCommands::startStream(Instrument& instrument)
{
    StreamState& stream = instrument.state().stream;
    // A paced stream begins at the frame count of this moment, leaving out frames made before
    // 20,1. This comes before reply(), which sends nextFrame as its counter.
    stream.nextFrame = framesMade(instrument, instrument.now());
    // Before the confirmation the host still gets its reply, but no blocks follow.
    stream.streaming = stream.acquiring;
    stream.held = false;
    stream.blocksSent = 0;
    reply(instrument, Start);
}

void StreamCommands::resumeStream(Instrument& instrument)
{
    StreamState& stream = instrument.state().stream;
    // Sends 3 * 2 + 10 = 16 zero bytes, the length of a normal reply, and returns with held and
    // nextFrame untouched, so the host has to resume again.
    if (takeUnmarkedReply(instrument, Resume)) {
        std::vector<std::uint8_t> unmarked(sizeof(std::uint16_t) * 3 + kReplyTail, 0);
        instrument.reply(std::move(unmarked));
        instrument.note("stream stays held");
        return;
    }
    if (stream.resumeSkipFrames != 0) {
        // The 64-bit sum may drop below zero before it is clamped: frame 10 with a skip of -64
        // resumes at 0. The exchange clears the skip, so it serves one resume.
        const std::int64_t moved = std::int64_t{stream.nextFrame} + std::exchange(stream.resumeSkipFrames, 0);
        stream.nextFrame = static_cast<std::uint32_t>(std::max<std::int64_t>(moved, 0));
        instrument.note("resume skips frames");
    } else if (firmwareDate(instrument.state().firmware) < kFirstFirmwareWithBacklog) {
        // Here the frames made while held are dropped. The block finished at the hold may have run
        // ahead of the clock, so max keeps nextFrame from going back and sending frames twice.
        // Unpaced, one slot is skipped instead. Later firmware leaves nextFrame alone, and
        // advance() then sends the backlog.
        const std::uint32_t made = framesMade(instrument, instrument.now());
        stream.nextFrame = stream.paced ? std::max(made, stream.nextFrame) : stream.nextFrame + samplesPerSlot(instrument);
    }
    stream.held = false;
    reply(instrument, Resume);
}

// Builds 16 bytes: the marker, the counter's high word, its low word and ten zeros. Words go low
// byte first, so the marker is 55 AA on the line. Callers set nextFrame beforehand.
void StreamCommands::reply(Instrument& instrument, int argument)
{
    const bool marked = !takeUnmarkedReply(instrument, argument);
    const std::uint32_t counter = instrument.state().stream.nextFrame;
    std::vector<std::uint8_t> bytes;
    push16(bytes, marked ? 0xAA55 : 0);
    push16(bytes, static_cast<std::uint16_t>(counter >> 16));
    push16(bytes, static_cast<std::uint16_t>(counter & 0xFFFF));
    bytes.resize(bytes.size() + kReplyTail, 0);
    instrument.reply(std::move(bytes));
}

// The block in progress goes out at once, so that the host finds whole blocks behind 20,3,
// 20,0 and 4,1.
void StreamCommands::finishCurrentBlock(Instrument& instrument)
{
    const StreamState& stream = instrument.state().stream;
    // An unpaced stream has no block in progress. Paced, the block goes out before its last frame
    // is due, so nextFrame can be ahead of framesMade() afterwards.
    if (stream.streaming && !stream.held && stream.paced)
        sendBlock(instrument, instrument.now());
}

// When the last frame of the next block is made: at rate 256 with nextFrame 32, (32 + 16) * 1000 /
// 256 = 187.5 ms after the start. The lower bound of 1 avoids a division by zero when the rate is
// 0.
double StreamCommands::blockEndMs(Instrument& instrument)
{
    const StreamState& stream = instrument.state().stream;
    return stream.acquisitionStartMs
           + (stream.nextFrame + samplesPerSlot(instrument)) * kStreamMsPerSecond / std::max<std::uint32_t>(rateOf(instrument), 1);
}

void StreamCommands::sendBlock(Instrument& instrument, double arrivalMs)
{
    StreamState& stream = instrument.state().stream;
    const std::uint32_t frames = samplesPerSlot(instrument);
    const int channels = channelsOf(instrument);
    const std::uint32_t rate = rateOf(instrument);
    if (auto stray = stream.stray.beforeBlock())
        instrument.sendStream(std::move(*stray), arrivalMs);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(frames * static_cast<std::size_t>(channels) * 2);
    // Samples are interleaved: each frame holds one 16-bit value per channel, low byte first.
    for (std::uint32_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c)
            push16(bytes, instrument.state().signal.sample(stream.nextFrame + f, c, rate));
    }
    instrument.sendStream(std::move(bytes), arrivalMs);
    stream.nextFrame += frames;
    ++stream.blocksSent;
    InstrumentFaults& faults = instrument.state().faults;
    // blocksSent counts from the last 20,1, so a value of 3 ends the stream after its third block.
    // The acquisition itself goes on.
    if (const auto stopAfter = faults.value(Fault::StreamStops); stopAfter && stream.blocksSent >= static_cast<std::uint32_t>(*stopAfter)) {
        faults.take(Fault::StreamStops);
        instrument.note("stream stops");
        stream.streaming = false;
    }
    // Checked after nextFrame has moved, so the block that reaches the limit is still sent whole.
    if (timedRecordingOver(instrument)) {
        instrument.note("timed recording ends");
        endAcquisition(instrument);
    }
}

bool StreamCommands::timedRecordingOver(Instrument& instrument)
{
    const InstrumentState& state = instrument.state();
    const auto duration = state.parameters.find(kDurationParameter);
    if (duration == state.parameters.end() || duration->second.size() <= kDurationModeByte
        || duration->second[kDurationModeByte] != kTimedMode)
        return false;
    // Two minutes at rate 256 make 2 * 60 * 256 = 30720 frames. The product is a double, so long
    // recordings do not overflow, and a duration of 0 sets no limit.
    const double limit = state.statusWords[kStreamDurationMinutes] * kSecondsPerMinute * rateOf(instrument);
    return state.statusWords[kStreamDurationMinutes] != 0 && state.stream.nextFrame >= limit;
}

void StreamCommands::advance(Instrument& instrument, double now)
{
    StreamState& stream = instrument.state().stream;
    // Comes first because the confirmation sets the start time and frame count that the blocks
    // below are reckoned from.
    if (stream.confirmAt && now >= *stream.confirmAt)
        confirm(instrument);
    if (!stream.paced) {
        sendStrays(instrument, now);
        const std::size_t blockBytes = samplesPerSlot(instrument) * static_cast<std::size_t>(channelsOf(instrument)) * 2;
        // With 16 frames of 3 channels a block has 96 bytes, so blocks are added while fewer than
        // 384 wait. With no channels the limit is 0 and the loop does not run.
        while (stream.streaming && !stream.held && instrument.queuedBytes() < kUnpacedBlocks * blockBytes)
            sendBlock(instrument, now);
        return;
    }
    for (;;) {
        // Asked again in each round, because sendBlock() can end the stream itself.
        if (!stream.streaming || stream.held) {
            sendStrays(instrument, now);
            return;
        }
        const double blockAt = blockEndMs(instrument);
        // Strays due up to the block's end go out before it, which keeps the line in time order.
        // After a late call each block still carries its own end time as arrival.
        sendStrays(instrument, std::min(now, blockAt));
        if (blockAt > now)
            return;
        sendBlock(instrument, blockAt);
    }
}

// Stray bytes due by then go on the line while the stream runs; at other times they are not
// sent at all.
void StreamCommands::sendStrays(Instrument& instrument, double upToMs)
{
    StreamState& stream = instrument.state().stream;
    while (stream.stray.nextAt() && *stream.stray.nextAt() <= upToMs) {
        const double at = *stream.stray.nextAt();
        // Taken even when it will be dropped: this moves nextAt() on, which ends the loop and
        // keeps old runs from bursting out at a resume.
        std::vector<std::uint8_t> bytes = stream.stray.takeTimed();
        if (stream.streaming && !stream.held)
            instrument.sendStream(std::move(bytes), at);
    }
}

std::optional<double> StreamCommands::nextEventAt(Instrument& instrument, double)
{
    const StreamState& stream = instrument.state().stream;
    // A pending confirmation is reported ahead of blocks and strays.
    if (stream.confirmAt)
        return stream.confirmAt;
    // Held or unpaced streams have no timed event: unpaced blocks depend on how much the host has
    // read, not on the clock.
    if (stream.paced && stream.streaming && !stream.held)
        return std::min(blockEndMs(instrument), stream.stray.nextAt().value_or(blockEndMs(instrument)));
    return std::nullopt;
}

}  // namespace standin
