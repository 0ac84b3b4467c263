#include "iozelvark/stream/StreamReader.h"

#include "iozelvark/CodeSets.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/control/Handshake.h"
#include "iozelvark/link/StatusReader.h"
#include "iozelvark/protocol/DeviceCommand.h"
#include "iozelvark/protocol/DeviceRecords.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/ResultCode.h"
#include "iozelvark/protocol/WireRecords.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <thread>
#include <utility>

namespace iozelvark {

namespace {

constexpr std::uint16_t kStreamReplyMarker = 0xAA55;
constexpr std::size_t kRecordingMinutesWord = 16;
constexpr std::int32_t kStreamSecondsPerMinute = 60;
constexpr std::int32_t kResultAlreadyTransmitting = 48;
constexpr std::int32_t kResultNotAcquiring = 36;
constexpr double kStreamMsPerSecond = 1000.0;
// Blocks that come up to this part of a block sooner than the stream has come by itself are
// still taken as on time.
constexpr double kPaceTolerance = 0.25;
// At a hold or a stop the look is the command's: the instrument takes it this soon after the
// write, and its clock has been learnt from the blocks that went on.
constexpr double kCommandTakenMs = 1.0;
// What waits on a line far behind may hold this share of stray bytes, counted as blocks.
constexpr double kStrayShareOfWaiting = 0.25;
// Blocks read after the last one of a recording before it is given up as unjudged.
constexpr int kSettleReads = 4;

bool streams(std::uint16_t model)
{
    return model == 192 || model == 194;
}

}  // namespace

StreamReader::StreamReader(protocol::Link& link, EngineState& state, EventPoster& poster, Handshake& handshake,
                           StatusReader& status, const ChannelModel& channels, StreamHooks& hooks)
    : link_(link), state_(state), poster_(poster), status_(status), hooks_(hooks),
      line_(link), outOfStep_(poster), ring_(state, handshake, channels)
{
}

int StreamReader::startTransmission()
{
    int result = protocol::kResultOk;
    if (link_.linked() && transmitting_) {
        result = kResultAlreadyTransmitting;
    } else if (link_.linked()) {
        paused_ = true;
        transmitting_ = true;
        stopRequested_ = false;
        result = streams(link_.model()) ? prepareGeometry() : protocol::kResultOk;
        std::int32_t counter = 0;
        if (streams(link_.model()) && result == protocol::kResultOk)
            result = readStreamReply(counter);
        if (!streams(link_.model()))
            paused_ = false;
    }
    poster_.post(EngineEvent::infoError(result, 0));
    return result;
}

int StreamReader::startUnlessTransmitting()
{
    return transmitting_ ? protocol::kResultOk : startTransmission();
}

// The start of the stream: 20,1 and its StreamReply; a failed transfer leaves the reader held.
int StreamReader::readStreamReply(std::int32_t& counter)
{
    cadence_.stop();
    const double sentAt = busNow();
    if (const protocol::Transfer sent = link_.sendCommand(20, 1); sent.failed())
        return static_cast<int>(sent.status);
    link_.settleAfterCommand();
    protocol::StreamReply reply{};
    const protocol::Transfer received = link_.read(&reply, sizeof reply);
    if (received.failed())
        return static_cast<int>(received.status);
    paused_ = false;
    if (received.bytes < sizeof reply || reply.marker != kStreamReplyMarker) {
        poster_.postLog(QStringLiteral("startTransmission FT_DATA_ERROR"), 1);
        return protocol::kResultWrongReply;
    }
    counter = static_cast<std::int32_t>(std::uint32_t{reply.counterHigh} << 16 | reply.counterLow);
    takeCounter(counter);
    countedFrom_ = counter;
    startCadence(counter, sentAt);
    if (!state_.savingOnZelvark)
        poster_.post(EngineEvent::statusChange(numberOf(LinkStatusCode::TransmissionStarted), 0));
    return protocol::kResultOk;
}

int StreamReader::prepareGeometry()
{
    if (BlockGeometry::compute(BlockGeometry::kSlotsPerSecond, state_.instrument.frequency, state_.channels, geometry_)
        != protocol::kResultOk) {
        transmitting_ = false;
        paused_ = false;
        return protocol::kResultOutOfRange;
    }
    ring_.reset(geometry_);
    state_.sizeSlot = geometry_.samplesPerSlot;
    pending_.clear();
    doubtful_.clear();
    skipFrames_ = 0;
    strayBlocksSeen_ = false;
    unchecked_.checked();
    outOfStep_.setRate(state_.instrument.frequency);
    alignment_.reset(static_cast<std::size_t>(geometry_.bytesPerBlock()));
    poster_.postLog(QStringLiteral("begin threadReading"), 1);
    readerRunning_ = true;
    link_.drainInput();
    return protocol::kResultOk;
}

int StreamReader::beginGap(std::int32_t counterRead, double readAtMs)
{
    cadence_.stop();
    gapCounter_ = counterRead;
    gapCounterAt_ = readAtMs;
    paused_ = true;
    stopRequested_ = false;
    const int result = prepareGeometry();
    paused_ = result == protocol::kResultOk;
    return result;
}

// The reply that follows the gap carries the counter of the first streamed frame.
int StreamReader::endGap()
{
    protocol::StreamReply reply{};
    const protocol::Transfer received = link_.read(&reply, sizeof reply);
    paused_ = false;
    if (received.failed() || received.bytes < sizeof reply || reply.marker != kStreamReplyMarker) {
        endReader();
        return received.failed() ? static_cast<int>(received.status) : protocol::kResultWrongReply;
    }
    const auto counter = std::max(static_cast<std::int32_t>(std::uint32_t{reply.counterHigh} << 16 | reply.counterLow), 0);
    if (const int skipped = skipFramesHeld(state_.currentSamples - counter); skipped != protocol::kResultOk) {
        endReader();
        return skipped;
    }
    takeCounter(std::max(counter, state_.currentSamples.load()));
    countedFrom_ = state_.currentSamples;
    // Where the instrument ends the gap, and so where the stream resumes, is its own: the pace
    // is judged from what it had made when its counter was read.
    startCadence(gapCounter_, gapCounterAt_);
    transmitting_ = true;
    return protocol::kResultOk;
}

void StreamReader::startCadence(std::int32_t counter, double atMs)
{
    if (link_.timing().judgeStreamRate)
        cadence_.start(counter, state_.instrument.frequency, atMs);
}

// The instrument streams from the frame after the last whole one of its memory, which can
// lie behind what the file already holds when the stream had reached further before. That is
// never more than the reader's ring holds; a counter further back is no answer to trust.
int StreamReader::skipFramesHeld(std::int32_t frames)
{
    if (frames <= 0)
        return protocol::kResultOk;
    if (frames > geometry_.ringWords / geometry_.channels)
        return protocol::kResultWrongReply;
    std::vector<std::uint8_t> held(static_cast<std::size_t>(frames) * 2 * static_cast<std::size_t>(geometry_.channels));
    const protocol::Transfer received = link_.read(held.data(), static_cast<DWORD>(held.size()));
    if (received.failed())
        return static_cast<int>(received.status);
    return received.bytes < held.size() ? protocol::kResultShortReply : protocol::kResultOk;
}

void StreamReader::takeCounter(std::int32_t counter)
{
    state_.currentSamples = counter;
    state_.bytesRecorded = std::int64_t{counter} * 2 * state_.channels;
}

bool StreamReader::readStep()
{
    if (!transmitting_ || paused_ || !readerRunning_)
        return false;
    if (!link_.linked() || !state_.acquiring) {
        abandon();
        return false;
    }
    if (handEarlyBlock(!pending_.empty()))
        return transmitting_;
    if (!pending_.empty()) {
        handKept();
        return transmitting_;
    }
    std::vector<std::uint8_t> block(static_cast<std::size_t>(geometry_.bytesPerBlock()));
    std::uint32_t status = 0;
    if (!readBlockBytes(block, status)) {
        // What came before the failure is stream; the stop on its way still tells the
        // instrument and reports the stop. Blocks whose alignment is still in doubt are not;
        // those found in step that waited only for the pace are, once the line has gone quiet.
        releaseDoubtful(Route::Paced, std::exchange(heldBlocks_, 0));
        loseDoubtful(Route::Paced, false);
        handEarlyBlocks();
        if (stopRequested_)
            endReader();
        else if (transmitting_)
            endAfterError(status);
        return false;
    }
    takeRead(std::move(block));
    return transmitting_;
}

// A block known in step goes on at once; one in doubt waits for the line's next quiet moment.
void StreamReader::takeRead(std::vector<std::uint8_t> block)
{
    if (alignment_.takeBlock()) {
        deliver({std::move(block), std::nullopt}, Route::Paced);
        return;
    }
    doubtful_.push_back(std::move(block));
    if (floodSeen()) {
        endAfterFlood();
        return;
    }
    const LineQueue::Settled settled = line_.settle();
    std::size_t taken = 0;
    if (settled.quiet)
        judge(Route::Paced, settled.bytes, settled.seen, taken, false);
    else if (doubtful_.size() >= static_cast<std::size_t>(BlockGeometry::kSlotsPerSecond))
        checkByCount();
}

// The line never went quiet for a look: a hold makes it, where the blocks in doubt are judged,
// and the resume's counter checks every frame handed on against the frames the instrument sent.
void StreamReader::checkByCount()
{
    pause();
    resume();
}

// At a quiet moment: the blocks in doubt go on as far as the pace has made them safe, the
// newer ones wait for the next, or, out of step, everything since the stream was last in step
// is dropped. taken: the queued bytes read meanwhile.
bool StreamReader::judge(Route route, std::size_t queuedBytes, StreamCadence::SeenAt seen, std::size_t& taken,
                         bool blockEndedEarly)
{
    StreamCadence::Pace pace = paceOf(queuedBytes, seen, blockEndedEarly);
    // The last blocks of a stream have no block after them to check them: on a line that has
    // shown whole stray blocks, where one among them would not show, they are dropped rather
    // than risked in the file.
    if (stopping_ && pace.blind && strayBlocksSeen_)
        pace.tooMany = std::max<std::int64_t>(pace.tooMany, 1);
    const std::size_t queuedInStep = alignment_.blocksInStep(queuedBytes);
    if (alignment_.judgeQuiet(queuedBytes, static_cast<std::size_t>(pace.tooMany)) == StreamAlignment::Verdict::InStep) {
        const auto safe = static_cast<std::size_t>(pace.safe);
        const std::size_t released = std::min(safe, doubtful_.size());
        heldBlocks_ = doubtful_.size() - released;
        alignment_.holdBack(heldBlocks_, queuedInStep + safe - released);
        cadence_.accept(pace, pace.safe);
        noteLook(pace, queuedInStep + safe);
        releaseDoubtful(route, released);
        return true;
    }
    cadence_.forgetJudged();
    strayBlocksSeen_ = strayBlocksSeen_ || pace.tooMany > 0;
    nameNotSent(pace);
    return resynchronise(route, taken);
}

// A look that would have seen one block too many checks every frame handed on before it; one
// that could not leaves the blocks it lets go, read or still queued, unchecked.
void StreamReader::noteLook(const StreamCadence::Pace& pace, std::size_t goingOn)
{
    if (!pace.blind) {
        unchecked_.checked();
        return;
    }
    const std::int64_t from = nextFrame();
    unchecked_.add(from, from + static_cast<std::int64_t>(goingOn) * geometry_.samplesPerSlot);
}

// Blocks one too many after frames handed on unchecked may be the instrument's own, and a stray
// block among those frames the one too many: the frames are named.
void StreamReader::nameNotSent(const StreamCadence::Pace& pace)
{
    if (pace.tooMany <= 0 || !unchecked_.open())
        return;
    outOfStep_.notSent(unchecked_.take()->from, nextFrame(), pace.tooMany * geometry_.samplesPerSlot);
}

// The pace of the blocks since the stream was last in step. Whole blocks the instrument cannot
// have sent by now hold bytes it never sent, which the count alone cannot see. Which of the
// blocks they are is not known; as many as it can have sent since are counted lost, so that
// what follows keeps its time.
StreamCadence::Pace StreamReader::paceOf(std::size_t queuedBytes, StreamCadence::SeenAt seen, bool blockEndedEarly) const
{
    const auto since = static_cast<std::int64_t>(alignment_.blocksSinceInStep(queuedBytes));
    const std::int64_t spb = geometry_.samplesPerSlot;
    const std::int64_t first = nextFrame() - skipFrames_ + static_cast<std::int64_t>(alignment_.blocksInStep(queuedBytes)) * spb;
    const double tolerance = blockEndedEarly ? state_.instrument.frequency * kCommandTakenMs / kStreamMsPerSecond
                                             : static_cast<double>(spb) * kPaceTolerance;
    return cadence_.judge(first, since, spb, seen, std::max(1.0, tolerance), blockEndedEarly);
}

// They leave the blocks in doubt before the first goes on: handing a block on can pause the
// stream, whose judgement must find only the blocks still in doubt.
void StreamReader::releaseDoubtful(Route route, std::size_t blocks)
{
    const auto end = doubtful_.begin() + static_cast<std::ptrdiff_t>(std::min(blocks, doubtful_.size()));
    std::vector<std::vector<std::uint8_t>> released(std::make_move_iterator(doubtful_.begin()), std::make_move_iterator(end));
    doubtful_.erase(doubtful_.begin(), end);
    for (std::vector<std::uint8_t>& block : released)
        deliver({std::move(block), std::nullopt}, route);
}

// Blocks that cannot be judged are lost rather than risked out of step.
// fill: frames follow them, which keep their time behind the lost ones; at the stream's end
// nothing does.
void StreamReader::loseDoubtful(Route route, bool fill)
{
    if (doubtful_.empty())
        return;
    const std::int64_t frame = nextFrame();
    const auto blocks = static_cast<std::int64_t>(doubtful_.size());
    doubtful_.clear();
    heldBlocks_ = 0;
    alignment_.forgetDoubtful();
    for (std::int64_t i = 0; fill && i < blocks; ++i)
        deliver({{}, std::nullopt, true}, route);
    outOfStep_.add(frame, 0, blocks * geometry_.samplesPerSlot);
}

// The queued blocks known in step go on; the blocks in doubt and the bytes queued after them
// are dropped, as lost blocks, up to the quiet moment, where the instrument's blocks start.
// Everything is read off the line before a block goes on: handing one on can run an exchange,
// whose hold takes what is still queued as the stream's.
bool StreamReader::resynchronise(Route route, std::size_t& taken)
{
    const StreamAlignment::Split split = alignment_.split();
    const auto blockBytes = static_cast<std::size_t>(geometry_.bytesPerBlock());
    doubtful_.clear();
    heldBlocks_ = 0;
    std::vector<std::vector<std::uint8_t>> confirmed;
    bool read = true;
    while (read && taken + blockBytes <= split.confirmed) {
        std::vector<std::uint8_t> block(blockBytes);
        std::uint32_t status = 0;
        read = readBlockBytes(block, status);
        taken += blockBytes;
        if (read)
            confirmed.push_back(std::move(block));
    }
    if (read && split.dropped > 0) {
        std::vector<std::uint8_t> dropped(split.dropped);
        const protocol::Transfer received = link_.read(dropped.data(), static_cast<DWORD>(dropped.size()));
        read = !received.failed() && received.bytes == dropped.size();
        taken += split.dropped;
    }
    alignment_.reset(blockBytes);
    const auto lostFrames = static_cast<std::int64_t>(split.lostBlocks) * geometry_.samplesPerSlot;
    outOfStep_.add(nextFrame() + static_cast<std::int64_t>(confirmed.size()) * geometry_.samplesPerSlot, split.stray, lostFrames);
    for (std::vector<std::uint8_t>& block : confirmed)
        deliver({std::move(block), std::nullopt}, route);
    for (std::size_t i = 0; i < split.lostBlocks; ++i)
        deliver({{}, std::nullopt, true}, route);
    return read;
}

// A block handed on can end the reader (a flood, an alarm failure): what follows it goes too.
void StreamReader::deliver(Kept kept, Route route)
{
    if (!readerRunning_)
        return;
    if (route == Route::Pending)
        pending_.push_back(std::move(kept));
    else if (!cadence_.running())
        hand(kept);
    else
        holdEarly(std::move(kept));
}

std::int64_t StreamReader::framesOf(const Kept& kept) const
{
    if (kept.lost)
        return geometry_.samplesPerSlot;
    return static_cast<std::int64_t>(kept.block.size()) / (2 * geometry_.channels);
}

// The frame number of the next block read: after every block held or kept.
std::int64_t StreamReader::nextFrame() const
{
    return state_.currentSamples + earlyFrames_ + keptFrames();
}

// A block waits until the instrument can have made its frames; a line that runs further ahead
// than the allowance never empties, and what it delivered is no stream.
void StreamReader::holdEarly(Kept kept)
{
    earlyFrames_ += framesOf(kept);
    early_.push_back(std::move(kept));
    if (floodSeen()) {
        endAfterFlood();
        return;
    }
    while (handEarlyBlock(false)) {
    }
}

// A reader far behind its line counts the stray bytes among what waits as blocks too, a share
// of it however long the wait: a line floods only where it outruns the instrument by more than
// that share as well as by the allowance.
bool StreamReader::floodSeen() const
{
    if (!cadence_.running())
        return false;
    const double allowed = link_.timing().streamAhead.count() * state_.instrument.frequency / kStreamMsPerSecond;
    const std::int64_t waiting = waitingFrames();
    return framesAhead(waiting) > std::max({allowed, 1.0 * geometry_.samplesPerSlot, kStrayShareOfWaiting * static_cast<double>(waiting)});
}

// Frames in the whole blocks the line holds and the blocks read in doubt.
std::int64_t StreamReader::waitingFrames() const
{
    const auto blocks = static_cast<std::int64_t>(line_.bytes() / static_cast<std::uint32_t>(geometry_.bytesPerBlock()))
                        + static_cast<std::int64_t>(doubtful_.size());
    return blocks * geometry_.samplesPerSlot;
}

// How many frames the newest one the line delivered, held or still waiting in whole blocks,
// came before the instrument can have made it. The allowance for the instrument's clock grows
// with the stream's age, so that after a minute a block of a flooding line can look on time
// by itself; the whole blocks that wait behind it cannot.
double StreamReader::framesAhead(std::int64_t waitingFrames) const
{
    return cadence_.framesEarly(state_.currentSamples + earlyFrames_ + waitingFrames, busNow());
}

// The oldest block held goes on once its own frames can have been made.
bool StreamReader::handEarlyBlock(bool regardlessOfTime)
{
    if (early_.empty())
        return false;
    const std::int64_t frames = framesOf(early_.front());
    if (!regardlessOfTime && cadence_.framesEarly(state_.currentSamples + frames, busNow()) > 0)
        return false;
    const Kept kept = std::move(early_.front());
    early_.pop_front();
    earlyFrames_ -= frames;
    hand(kept);
    return true;
}

// The last blocks read are told from stray ones only by the instrument's blocks after them: the
// stream is read on until those have come, a few blocks at most. Blocks still unjudged then
// stay out of the file.
void StreamReader::settleHeldBlocks()
{
    const std::int64_t readUpTo = nextFrame() + static_cast<std::int64_t>(doubtful_.size()) * geometry_.samplesPerSlot;
    for (int reads = 0; reads < kSettleReads && state_.currentSamples < readUpTo && readStep(); ++reads) {
    }
    nameLosses();
}

// What the file holds unchecked is named with it, and every loss is named before it closes.
void StreamReader::nameLosses()
{
    if (const std::optional<UncheckedSpan::Span> span = unchecked_.take())
        outOfStep_.unchecked(span->from, span->to);
    outOfStep_.flush();
}

void StreamReader::handEarlyBlocks()
{
    while (handEarlyBlock(true)) {
    }
}

void StreamReader::endAfterFlood()
{
    poster_.postLog(QStringLiteral("Stream ahead of the instrument from frame %1").arg(state_.currentSamples.load()), 1);
    link_.spendDrainBudget();
    endAfterError(protocol::kResultShortReply);
}

bool StreamReader::readBlockBytes(std::span<std::uint8_t> out, std::uint32_t& status)
{
    const protocol::Transfer received = link_.read(out.data(), static_cast<DWORD>(out.size()));
    status = static_cast<std::uint32_t>(received.status);
    return !received.failed() && received.bytes == out.size();
}

void StreamReader::handleBlock(std::span<const std::uint8_t> bytes)
{
    const std::span<const std::uint16_t> words = ring_.place(bytes);
    handlingBlock_ = true;
    hooks_.appendTRCBlock(words);
    ring_.fillPages(words, hooks_.liveRows);
    const int alarms = hooks_.detectAlarms(words);
    takeCounter(state_.currentSamples + static_cast<std::int32_t>(words.size()) / geometry_.channels);
    hooks_.afterBlock();
    handlingBlock_ = false;
    if (alarms != 0) {
        endAfterError(static_cast<std::uint32_t>(alarms));
        return;
    }
    ring_.advance();
}

void StreamReader::endAfterError(std::uint32_t status)
{
    transmitting_ = false;
    endReader();
    const bool answered = status_.readStatusBlock() == protocol::kResultOk;
    const std::uint16_t minutes = state_.instrument.statusBlock.words[kRecordingMinutesWord];
    const std::int32_t rate = state_.instrument.frequency;
    int result = static_cast<int>(status);
    // Nothing feeds the file any more: a stream taken up again would leave a gap in it.
    if (state_.savingOnFile) {
        hooks_.closeTRCFile();
        state_.savingOnFile = false;
    }
    if (minutes != 0 && rate > 0 && state_.currentSamples / rate >= std::int32_t{minutes} * kStreamSecondsPerMinute) {
        poster_.post(EngineEvent::message(numberOf(EngineMessageCode::DeviceEndedRecording), 0));
    } else {
        result = protocol::kResultShortReply;
        poster_.post(EngineEvent::message(numberOf(EngineMessageCode::ReadingStoppedWithError), result));
        endLiveView();
    }
    hooks_.runAlarmHistory();
    if (!answered)
        hooks_.linkLost();
    poster_.post(EngineEvent::infoError(result, 0));
    poster_.post(EngineEvent::statusChange(numberOf(LinkStatusCode::ReadingEnded), 0));
}

// The acquisition may go on without its stream: no pages come until the stream starts again.
void StreamReader::endLiveView()
{
    if (state_.transmittingToDisplay.exchange(false))
        poster_.post(EngineEvent::statusChange(numberOf(LinkStatusCode::NoPagesToHost), 0));
}

int StreamReader::stopTransmission()
{
    int result = protocol::kResultOk;
    if (!state_.acquiring) {
        result = kResultNotAcquiring;
    } else if (!transmitting_) {
        result = kResultAlreadyTransmitting;
    } else {
        state_.transmittingToDisplay = false;
        transmitting_ = false;
        dropRestBeforeBoundary();
        const protocol::Transfer sent = link_.sendCommand(20, 0);
        const double stoppedAt = busNow();
        std::this_thread::sleep_for(link_.timing().afterTransmissionStop);
        if (sent.failed())
            result = static_cast<int>(sent.status);
        else if (sent.bytes < sizeof(protocol::DeviceCommand))
            result = protocol::kResultShortReply;
        if (!sent.failed()) {
            stopping_ = true;
            readWholeBlocks(false, line_.awaitBoundary(static_cast<std::uint32_t>(geometry_.bytesPerBlock()), stoppedAt));
            stopping_ = false;
        }
        // Blocks kept before the stop go on, also where the stop could not be sent.
        handPendingBlocks();
        link_.drainInput();
        endReader();
        paused_ = false;
        const bool memory = state_.savingOnZelvark;
        const bool file = state_.savingOnFile;
        const LinkStatusCode code = memory && file ? LinkStatusCode::SavingOnDeviceAndFile
                                    : file         ? LinkStatusCode::SavingOnFileOnly
                                    : memory       ? LinkStatusCode::SavingOnDeviceOnly
                                                   : LinkStatusCode::AcquiringNotSaving;
        poster_.post(EngineEvent::statusChange(numberOf(code), 1));
        poster_.post(EngineEvent::statusChange(numberOf(LinkStatusCode::NoPagesToHost), 0));
    }
    stopRequested_ = false;
    poster_.post(EngineEvent::infoError(result, 0));
    return result;
}

int StreamReader::stopForClose()
{
    if (!transmitting_ || !state_.acquiring) {
        abandon();
        return protocol::kResultOk;
    }
    return stopTransmission();
}

void StreamReader::abandon()
{
    transmitting_ = false;
    paused_ = false;
    stopRequested_ = false;
    endReader();
}

void StreamReader::endReader()
{
    nameLosses();
    skipFrames_ = 0;
    readerRunning_ = false;
    cadence_.stop();
    early_.clear();
    earlyFrames_ = 0;
    pending_.clear();
    doubtful_.clear();
    heldBlocks_ = 0;
}

// Before the instrument is told to stop, the line holds whole frames once quiet (whole blocks,
// or frames it held, after a reply): bytes that make no whole frame there are stray, and the
// whole blocks at the boundary, which no later block checks, could hide them.
void StreamReader::dropRestBeforeBoundary()
{
    const auto frameBytes = static_cast<std::uint32_t>(2 * geometry_.channels);
    if (!readerRunning_ || frameBytes == 0 || line_.bytes() % frameBytes == 0)
        return;
    const LineQueue::Settled settled = line_.settle();
    std::size_t taken = 0;
    if (settled.quiet && settled.bytes % frameBytes != 0)
        judge(Route::Pending, settled.bytes, settled.seen, taken, false);
}

// Whole blocks are handed on, or kept for the reader when the link thread paused while
// handling a block. A quiet queue that does not end with whole blocks means that bytes were
// stray, or went missing, since the stream was last seen in step: what came since is dropped
// and the stream is taken up in step again where the instrument went quiet. Blocks that a
// queue still filling at the time-out cannot judge are lost. Every block is kept until the
// line is read: handing one on can run an exchange, whose hold would drain the rest.
bool StreamReader::readWholeBlocks(bool keepForReader, const LineQueue::Boundary& boundary)
{
    const bool read = keepWholeBlocks(boundary);
    if (!keepForReader)
        handPendingBlocks();
    return read;
}

bool StreamReader::keepWholeBlocks(const LineQueue::Boundary& boundary)
{
    const auto blockBytes = static_cast<std::size_t>(geometry_.bytesPerBlock());
    std::size_t taken = 0;
    if (!boundary.quiet)
        loseDoubtful(Route::Pending);
    else if (!judge(Route::Pending, boundary.bytes, {boundary.endedAtMs, boundary.endedAtMs}, taken, true))
        return false;
    const std::int64_t frame = nextFrame();
    std::int64_t lost = 0;
    for (std::size_t n = (boundary.bytes - std::min<std::size_t>(taken, boundary.bytes)) / blockBytes; n > 0; --n) {
        std::vector<std::uint8_t> block(blockBytes);
        std::uint32_t status = 0;
        if (!readBlockBytes(block, status))
            return false;
        const bool inStep = alignment_.takeBlock();
        alignment_.forgetDoubtful();
        lost += inStep ? 0 : geometry_.samplesPerSlot;
        deliver(inStep ? Kept{std::move(block), std::nullopt} : Kept{{}, std::nullopt, true}, Route::Pending);
    }
    if (lost > 0)
        outOfStep_.add(frame, 0, lost);
    alignment_.reset(blockBytes);
    return true;
}

// The counter of a resume counts the frames the instrument sent before it. Firmware that keeps
// the frames made while held counts more than were handed on only for frames the stream lost
// unseen, which stand in their place as zeros; and fewer only when frames it never sent were
// taken for its own: as many that follow are dropped, so that every later frame keeps its
// time. A counter further off than the ring holds is no answer to trust.
void StreamReader::takeResumeCounter(std::int32_t counter)
{
    const std::int64_t handed = state_.currentSamples;
    const std::int64_t off = std::int64_t{counter} - handed;
    const bool backlog = state_.instrument.versionDevice >= protocol::kFirstFirmwareWithBacklog;
    const bool inReach = std::abs(off) <= geometry_.ringWords / std::max(geometry_.channels, 1);
    const std::int64_t countedFrom = std::exchange(countedFrom_, std::int64_t{counter});
    if (off < 0 && inReach) {
        strayBlocksSeen_ = true;
        // Older firmware counts the frames it made while held too, never fewer than it sent.
        const std::optional<UncheckedSpan::Span> span = unchecked_.take();
        outOfStep_.notSent(span ? span->from : countedFrom, handed, -off);
        skipFrames_ = -off;
        return;
    }
    if (backlog && inReach)
        unchecked_.checked();
    else if (const std::optional<UncheckedSpan::Span> span = unchecked_.take())
        outOfStep_.unchecked(span->from, span->to);
    if (backlog && inReach && off > 0)
        hooks_.fillLostFrames(off);
    takeCounter(counter);
}

// Blocks kept at a pause inside the handling of a block were sent before anything still on
// the wire, so they go first.
void StreamReader::handPendingBlocks()
{
    handEarlyBlocks();
    while (!pending_.empty())
        handKept();
}

void StreamReader::handKept()
{
    const Kept kept = std::move(pending_.front());
    pending_.pop_front();
    hand(kept);
}

// A lost block moves the counter on past its frames, so that what follows keeps its place.
void StreamReader::hand(const Kept& kept)
{
    if (kept.counter)
        takeResumeCounter(*kept.counter);
    const std::int64_t frames = kept.lost || !kept.block.empty() ? framesOf(kept) : 0;
    const std::int64_t skipped = std::min(skipFrames_, frames);
    skipFrames_ -= skipped;
    if (skipped == frames)
        return;
    if (kept.lost) {
        hooks_.fillLostFrames(frames - skipped);
        takeCounter(state_.currentSamples + static_cast<std::int32_t>(frames - skipped));
    } else {
        handleBlock(std::span(kept.block).subspan(static_cast<std::size_t>(skipped) * 2 * static_cast<std::size_t>(geometry_.channels)));
    }
}

std::int64_t StreamReader::keptFrames() const
{
    std::int64_t frames = 0;
    for (const Kept& kept : pending_)
        frames += framesOf(kept);
    return frames;
}

int StreamReader::pause()
{
    inlinePause_ = handlingBlock_;
    paused_ = true;
    if (const protocol::Transfer sent = link_.sendCommand(20, 3); sent.failed())
        return static_cast<int>(sent.status);
    const LineQueue::Boundary boundary = line_.awaitBoundary(static_cast<std::uint32_t>(geometry_.bytesPerBlock()), busNow());
    readWholeBlocks(inlinePause_, boundary);
    if (!inlinePause_)
        link_.drainInput();
    return boundary.whole ? protocol::kResultOk : protocol::kResultShortReply;
}

int StreamReader::resume()
{
    outOfStep_.flush();
    const bool inlinePause = std::exchange(inlinePause_, false);
    if (!inlinePause)
        link_.drainInput();
    int result = protocol::kResultOk;
    if (const protocol::Transfer sent = link_.sendCommand(20, 4); sent.failed()) {
        result = static_cast<int>(sent.status);
    } else {
        protocol::StreamReply reply{};
        const protocol::Transfer received = link_.read(&reply, sizeof reply);
        if (received.failed()) {
            result = static_cast<int>(received.status);
        } else if (received.bytes < sizeof reply || reply.marker != kStreamReplyMarker) {
            result = protocol::kResultWrongReply;
        } else {
            const auto counter = static_cast<std::int32_t>(std::uint32_t{reply.counterHigh} << 16 | reply.counterLow);
            if (inlinePause)
                pending_.push_back({{}, counter});
            else
                takeResumeCounter(counter);
            poster_.post(EngineEvent::statusChange(numberOf(LinkStatusCode::SampleCounter), counter));
        }
    }
    paused_ = false;
    return result;
}

}  // namespace iozelvark
