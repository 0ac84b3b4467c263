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
#include "iozelvark/stream/CounterReply.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace iozelvark {

namespace {

constexpr std::size_t kRecordingMinutesWord = 16;
constexpr std::int32_t kStreamSecondsPerMinute = 60;
constexpr std::int32_t kResultAlreadyTransmitting = 48;
constexpr std::int32_t kResultNotAcquiring = 36;
constexpr double kStreamMsPerSecond = 1000.0;
// What waits on a line far behind may hold this share of stray bytes, counted as blocks.
constexpr double kStrayShareOfWaiting = 0.25;
// The most pause waits a hold waits for its boundary while a slow line still delivers blocks.
constexpr int kDrainingWaits = 25;
// Blocks in doubt that make the reader ask the instrument for its count: every one of them is
// dropped when the count shows a block it did not send among them.
constexpr std::size_t kCountAfterDoubtBlocks = 8;
// Waits for a moment at which the stop's boundary can be judged, where the host was too slow.
constexpr int kCommandAims = 3;
// Reads whose wait goes on to the look, between reads that end as their block comes.
constexpr int kLooksInReadPerArrival = 15;
// A look in a read is made this long after its block is due to have come whole.
constexpr double kLookAfterArrivalMs = 1.0;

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
        if (streams(link_.model()) && result == protocol::kResultOk)
            result = readStreamReply();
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
int StreamReader::readStreamReply()
{
    check_.stopPace();
    const double sentAt = busNow();
    if (const protocol::Transfer sent = link_.sendCommand(20, 1); sent.failed())
        return static_cast<int>(sent.status);
    const double writtenAt = busNow();
    link_.settleAfterCommand();
    const CounterReply reply = CounterReply::read(link_);
    if (reply.failed())
        return reply.result();
    paused_ = false;
    if (!reply.counter()) {
        poster_.postLog(QStringLiteral("startTransmission FT_DATA_ERROR"), 1);
        return reply.result();
    }
    takeCounter(*reply.counter());
    count_.start(*reply.counter());
    startCadence(*reply.counter(), sentAt, writtenAt);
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
    queue_.reset(2 * static_cast<std::size_t>(geometry_.channels));
    block_.assign(static_cast<std::size_t>(geometry_.bytesPerBlock()), 0);
    check_.reset(geometry_, state_.instrument.frequency);
    skipFrames_ = 0;
    countOwed_ = false;
    quietInStep_ = false;
    arrivedAfterEnd_ = 0;
    outOfStep_.setRate(state_.instrument.frequency);
    poster_.postLog(QStringLiteral("begin threadReading"), 1);
    readerRunning_ = true;
    line_.drain();
    return protocol::kResultOk;
}

int StreamReader::beginGap(std::int32_t counterRead, double readAtMs)
{
    check_.stopPace();
    gapCounter_ = counterRead;
    gapCounterAt_ = readAtMs;
    paused_ = true;
    stopRequested_ = false;
    const int result = prepareGeometry();
    paused_ = result == protocol::kResultOk;
    return result;
}

// Nothing of the gap is on its way between its pieces: its blocks' own exchanges run there.
void StreamReader::handGapBlock(std::span<const std::uint8_t> bytes)
{
    hooks_.beforeBlock();
    handleBlock(bytes);
}

// The reply that follows the gap carries the counter of the first streamed frame.
int StreamReader::endGap()
{
    const CounterReply reply = CounterReply::read(link_);
    paused_ = false;
    if (!reply.counter()) {
        endReader();
        return reply.result();
    }
    const std::int32_t counter = std::max(*reply.counter(), 0);
    if (const int skipped = skipFramesHeld(state_.currentSamples - counter); skipped != protocol::kResultOk) {
        endReader();
        return skipped;
    }
    takeCounter(std::max(counter, state_.currentSamples.load()));
    count_.start(state_.currentSamples);
    // Where the instrument ends the gap, and so where the stream resumes, is its own: the pace
    // is judged from what it had made when its counter was read.
    startCadence(gapCounter_, gapCounterAt_, gapCounterAt_);
    transmitting_ = true;
    return protocol::kResultOk;
}

void StreamReader::startCadence(std::int32_t counter, double atMs, double takenByMs)
{
    if (link_.timing().judgeStreamRate)
        check_.startPace(counter, atMs, takenByMs);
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
    const protocol::Transfer received = line_.read(held);
    if (received.failed())
        return static_cast<int>(received.status);
    return received.bytes < held.size() ? protocol::kResultShortReply : protocol::kResultOk;
}

void StreamReader::takeCounter(std::int32_t counter)
{
    state_.currentSamples = counter;
    state_.bytesRecorded = std::int64_t{counter} * 2 * state_.channels;
}

// One step of the link thread's idle work: the oldest block that can go on goes on, else the
// next block is read.
bool StreamReader::readStep()
{
    if (!transmitting_ || paused_ || !readerRunning_)
        return false;
    if (!link_.linked() || !state_.acquiring) {
        abandon();
        return false;
    }
    if (handReady())
        return transmitting_;
    const LineQueue::BlockRead read = line_.readBlock(block_, lookInRead());
    if (!read.whole) {
        // What came before the failure is stream once a look at the quiet line certifies it;
        // what stays in doubt has nothing after it to settle it and stays out of the file. The
        // stop on its way still tells the instrument and reports the stop.
        std::size_t taken = 0;
        judge(0, {busNow(), busNow()}, false, taken);
        handAll();
        if (stopRequested_)
            endReader();
        else if (transmitting_)
            endAfterError(read.status);
        return false;
    }
    takeRead(read);
    return transmitting_;
}

// Where the last look found the line quiet, in step and empty, the next block's look is made at
// the end of its read's wait, once the block can have come whole, as the last block read as it
// came did. Every few blocks the read ends as its block comes instead: how soon a block came
// teaches the pace how far ahead the instrument is, which a look made later cannot.
std::optional<double> StreamReader::lookInRead()
{
    const std::optional<double> endedBy = check_.endedBy(streamFrame() + geometry_.samplesPerSlot);
    if (!endedBy || !quietInStep_ || looksInRead_ >= kLooksInReadPerArrival) {
        looksInRead_ = 0;
        return std::nullopt;
    }
    ++looksInRead_;
    return *endedBy + std::max(arrivedAfterEnd_, 0.0) + kLookAfterArrivalMs;
}

// A block known in step was judged with the bytes queued at the last quiet look; one in doubt
// waits for the next quiet look (made in its read, where it was), and blocks no look could
// certify for the instrument's count.
void StreamReader::takeRead(const LineQueue::BlockRead& read)
{
    const std::optional<LineQueue::Settled>& lookInRead = read.look;
    const bool lineClean = quietInStep_;
    const double readAt = busNow();
    const bool inStep = check_.takeBlock();
    queue_.push(block_, check_.tookCertified() ? BlockQueue::State::Certified : BlockQueue::State::Doubt);
    // Only a block that came while its read waited tells when blocks come whole.
    const std::optional<double> endedBy = check_.endedBy(streamFrame());
    if (read.waited && endedBy)
        arrivedAfterEnd_ = readAt - *endedBy;
    quietInStep_ = false;
    if (!inStep) {
        const LineQueue::Settled settled = lookInRead ? *lookInRead : line_.settle(check_.lookFrom(streamFrame(), readAt, lineClean));
        // How soon the block came shows how far ahead the instrument is; a block queued meanwhile
        // is newer, and came by the look.
        const std::optional<double> newestRead = settled.bytes == 0 ? std::optional<double>(readAt) : std::nullopt;
        std::size_t taken = 0;
        if (settled.quiet && !judge(settled.bytes, {settled.seen.fromMs, settled.seen.toMs, newestRead}, false, taken))
            return;
        quietInStep_ = settled.quiet && settled.bytes == 0 && check_.certifies();
    }
    // A line that outruns the instrument is no stream: nothing it brought goes on, lost frames
    // made up of it included. A look that found the line empty and the blocks in step has
    // judged their pace already.
    if (!quietInStep_ && floodSeen()) {
        endAfterFlood();
        return;
    }
    if (countOwed_ || queue_.doubtBlocks() >= kCountAfterDoubtBlocks)
        settleDoubt();
}

// At a quiet moment: in step, the blocks in doubt are certified as far as the look would have
// seen a block too many; out of step, they are dropped. taken: the queued bytes read meanwhile.
bool StreamReader::judge(std::size_t queuedBytes, StreamCadence::SeenAt seen, bool blockEndedEarly, std::size_t& taken)
{
    const StreamCheck::Verdict verdict = check_.look(streamFrame(), queuedBytes, seen, blockEndedEarly);
    if (!verdict.inStep)
        return resynchronise(verdict, taken);
    if (verdict.certifies)
        queue_.certify(queue_.doubtBlocks() - check_.held());
    return true;
}

// The queued blocks known in step are read on; the blocks since the stream was last in step and
// the bytes queued after them are dropped up to the quiet moment, where the instrument's blocks
// start; where whole blocks came that the instrument cannot have sent, every block in doubt is
// dropped, as which of them they are is not known. The instrument's frames among those dropped
// stand in their place as lost. Nothing goes on here: every block is read off the line first.
bool StreamReader::resynchronise(const StreamCheck::Verdict& verdict, std::size_t& taken)
{
    const StreamAlignment::Split& split = verdict.split;
    const auto blockBytes = static_cast<std::size_t>(geometry_.bytesPerBlock());
    const std::int64_t spb = geometry_.samplesPerSlot;
    const std::int64_t frame = nextFrame() - queue_.doubtFrames();
    // The instrument's frames among those dropped may be a block fewer than counted here: its
    // count, asked for at once, puts right the fill before any block after it goes on.
    countOwed_ = countOwed_ || (verdict.blind && counts());
    const std::int64_t olderDoubt = verdict.foreignBlocks > 0 ? static_cast<std::int64_t>(queue_.doubtBlocks() - verdict.held) : 0;
    const std::int64_t foreignOlder = std::max<std::int64_t>(verdict.foreignBlocks - verdict.since, 0);
    std::int64_t lost = static_cast<std::int64_t>(split.lostBlocks) * spb;
    const std::int64_t lostRead = std::min(lost, static_cast<std::int64_t>(verdict.held) * spb);
    queue_.dropNewest(verdict.held, lostRead);
    lost -= lostRead;
    const std::int64_t lostOlder = std::max<std::int64_t>(olderDoubt - foreignOlder, 0) * spb;
    if (olderDoubt > 0)
        queue_.dropDoubt(lostOlder);
    // The queued blocks in step by their place that no look certified are blocks in doubt too,
    // and a block the instrument cannot have sent may be one of them.
    const bool dropConfirmed = verdict.foreignBlocks > 0 && !check_.certifies();
    std::int64_t lostConfirmed = 0;
    bool read = true;
    while (read && taken + blockBytes <= split.confirmed) {
        read = readBlockBytes(block_);
        taken += blockBytes;
        if (read && dropConfirmed) {
            queue_.pushLost(spb);
            lostConfirmed += spb;
        } else if (read) {
            queue_.push(block_, check_.certifies() ? BlockQueue::State::Certified : BlockQueue::State::Doubt);
        }
    }
    if (read && split.dropped > 0) {
        std::vector<std::uint8_t> dropped(split.dropped);
        const protocol::Transfer received = line_.read(dropped);
        read = !received.failed() && received.bytes == dropped.size();
        taken += split.dropped;
    }
    queue_.pushLost(lost);
    check_.restart();
    const auto foreignBytes = static_cast<std::size_t>(foreignOlder) * blockBytes;
    outOfStep_.add(frame, split.stray + foreignBytes, lostRead + lostOlder + lostConfirmed + lost);
    return read;
}

// Blocks whose place among the bytes no quiet look can judge are lost rather than risked.
void StreamReader::loseAligning()
{
    if (check_.held() == 0)
        return;
    const std::int64_t frames = static_cast<std::int64_t>(check_.held()) * geometry_.samplesPerSlot;
    const std::int64_t frame = nextFrame() - frames;
    queue_.dropNewest(check_.held(), frames);
    check_.forgetHeld();
    outOfStep_.add(frame, 0, frames);
}

// After a hold or a stop: the whole blocks the line holds are read into the queue, judged at
// the command's time. A queue that does not end quiet with whole blocks cannot be judged: the
// blocks in doubt of their place, and those still queued, are lost.
bool StreamReader::readBoundary(const LineQueue::Boundary& boundary)
{
    const auto blockBytes = static_cast<std::size_t>(geometry_.bytesPerBlock());
    std::size_t taken = 0;
    if (!boundary.quiet)
        loseAligning();
    else if (!judge(boundary.bytes, boundary.sent, true, taken))
        return false;
    const std::int64_t frame = nextFrame();
    std::int64_t lost = 0;
    for (std::size_t n = (boundary.bytes - std::min<std::size_t>(taken, boundary.bytes)) / blockBytes; n > 0; --n) {
        if (!readBlockBytes(block_))
            return false;
        const bool inStep = check_.takeBlock();
        check_.forgetHeld();
        if (inStep) {
            queue_.push(block_, check_.tookCertified() ? BlockQueue::State::Certified : BlockQueue::State::Doubt);
        } else {
            queue_.pushLost(geometry_.samplesPerSlot);
            lost += geometry_.samplesPerSlot;
        }
    }
    if (lost > 0)
        outOfStep_.add(frame, 0, lost);
    check_.restart();
    return true;
}

// A line with little spare capacity still delivers what the instrument sent before the hold
// for longer than the wait: its whole blocks are read as they come, held in doubt of their
// place until the boundary's look, and the wait goes on while they do.
LineQueue::Boundary StreamReader::awaitHoldBoundary(StreamCadence::SeenAt held)
{
    const auto blockBytes = static_cast<std::uint32_t>(geometry_.bytesPerBlock());
    for (int waits = 1;; ++waits) {
        const LineQueue::Boundary boundary = line_.awaitBoundary(blockBytes, held);
        if (boundary.quiet || boundary.bytes < blockBytes || waits >= kDrainingWaits || !readerRunning_)
            return boundary;
        for (std::uint32_t n = boundary.bytes / blockBytes; n > 0; --n) {
            if (!readBlockBytes(block_))
                return boundary;
            check_.takeBlock();
            queue_.push(block_, BlockQueue::State::Doubt);
        }
    }
}

bool StreamReader::readBlockBytes(std::span<std::uint8_t> out)
{
    return line_.readBlock(out, std::nullopt).whole;
}

// Firmware that keeps the frames made while held: the counter of a resume counts the frames sent.
bool StreamReader::counts() const
{
    return state_.instrument.versionDevice >= protocol::kFirstFirmwareWithBacklog;
}

// The instrument's count, asked for with a hold and a resume of the reader's own: it settles the
// blocks in doubt, which no look could. No caller made that hold, so its counter is not reported.
void StreamReader::makeCount()
{
    pause();
    resumeAndCount(false);
}

// Older firmware drops the frames it makes while held: a hold of the reader's own would cost
// them, and its counter could not settle the blocks anyway. Its blocks in doubt go on as read.
void StreamReader::settleDoubt()
{
    if (counts())
        makeCount();
    else
        queue_.certifyAll();
}

// The counter of a reply against every frame read: equal, the blocks in doubt are the
// instrument's; fewer, frames it did not send were read, and the blocks in doubt go as lost in
// its count's place; more, frames it sent were never read (or, from older firmware, made while
// held), which stand in their place.
void StreamReader::count(std::int32_t counter)
{
    countOwed_ = false;
    const std::int64_t read = streamFrame();
    const std::int64_t countedAt = count_.countedAt();
    const bool backlog = counts();
    // Frames the count shows the instrument did not send may lie in blocks a look certified:
    // every block still waiting is judged by it.
    if (std::int64_t{counter} < read)
        queue_.doubtAll();
    const std::int64_t doubt = queue_.doubtFrames();
    const StreamCount::Verdict verdict = count_.take(counter, read, doubt, backlog, geometry_.ringWords / std::max(geometry_.channels, 1));
    if (verdict.certified)
        queue_.certifyAll();
    if (verdict.dropDoubt) {
        queue_.dropDoubt(verdict.lost);
        outOfStep_.add(read - doubt, static_cast<std::size_t>(verdict.foreign) * 2 * static_cast<std::size_t>(geometry_.channels), verdict.lost);
    }
    if (verdict.handedForeign > 0) {
        outOfStep_.notSent(countedAt, read - doubt, verdict.handedForeign);
        skipFrames_ += verdict.handedForeign;
    }
    if (verdict.missing > 0) {
        queue_.pushLost(verdict.missing);
        outOfStep_.add(read, 0, verdict.missing);
    }
    queue_.pushLost(verdict.passed, BlockQueue::State::Passed);
}

// Lost frames go on once the instrument can have made them: those a flood made up never do.
bool StreamReader::frontReady() const
{
    if (!queue_.ready())
        return false;
    return queue_.frontState() != BlockQueue::State::Lost || !check_.pacing()
           || check_.framesEarly(state_.currentSamples + queue_.frontFrames(), busNow()) <= 0;
}

// A block's own exchanges run at the boundary before it; the count of a hold they make may
// change what is ready.
bool StreamReader::handReady()
{
    if (!frontReady())
        return false;
    hooks_.beforeBlock();
    if (!readerRunning_ || !frontReady())
        return false;
    BlockQueue::Entry entry = queue_.take();
    hand(entry);
    queue_.recycle(std::move(entry.bytes));
    return true;
}

void StreamReader::handAll()
{
    while (readerRunning_ && handReady()) {
    }
}

// Frames skipped take the places of frames the instrument never sent; lost frames go on as
// zero fill, passed ones only move the counter on.
void StreamReader::hand(const BlockQueue::Entry& entry)
{
    if (entry.state == BlockQueue::State::Passed) {
        takeCounter(static_cast<std::int32_t>(state_.currentSamples + entry.frames));
        return;
    }
    const std::int64_t skipped = std::min(skipFrames_, entry.frames);
    skipFrames_ -= skipped;
    if (skipped == entry.frames)
        return;
    if (entry.state == BlockQueue::State::Lost) {
        hooks_.fillLostFrames(entry.frames - skipped);
        takeCounter(static_cast<std::int32_t>(state_.currentSamples + entry.frames - skipped));
    } else {
        handleBlock(std::span(entry.bytes).subspan(static_cast<std::size_t>(skipped) * 2 * static_cast<std::size_t>(geometry_.channels)));
    }
}

// A block's own exchanges ran at the boundary before it: nothing here holds the stream.
void StreamReader::handleBlock(std::span<const std::uint8_t> bytes)
{
    const std::span<const std::uint16_t> words = ring_.place(bytes);
    const auto frames = static_cast<std::int64_t>(words.size()) / geometry_.channels;
    hooks_.appendTRCBlock(words);
    ring_.fillPages(words, hooks_.liveRows);
    const int alarms = hooks_.detectAlarms(words);
    takeCounter(static_cast<std::int32_t>(state_.currentSamples + frames));
    if (alarms != 0) {
        endAfterError(static_cast<std::uint32_t>(alarms));
        return;
    }
    ring_.advance();
}

// The frame number of the next block read: after every block handed on or queued.
std::int64_t StreamReader::nextFrame() const
{
    return state_.currentSamples + queue_.frames();
}

// The instrument's number of the next frame read: frames still to drop, judged by an earlier
// count, take no place in its stream.
std::int64_t StreamReader::streamFrame() const
{
    return nextFrame() - skipFrames_;
}

// A reader far behind its line counts the stray bytes among what waits as blocks too, a share
// of it however long the wait: a line floods only where it outruns the instrument by more than
// that share as well as by the allowance. The allowance for the instrument's clock grows with
// the stream's age, so that after a minute a block of a flooding line can look on time by
// itself; the whole blocks that wait behind it cannot.
bool StreamReader::floodSeen() const
{
    if (!check_.pacing())
        return false;
    const double allowed = link_.timing().streamAhead.count() * state_.instrument.frequency / kStreamMsPerSecond;
    const std::int64_t onLine = static_cast<std::int64_t>(line_.bytes() / static_cast<std::uint32_t>(geometry_.bytesPerBlock())) * geometry_.samplesPerSlot;
    const std::int64_t waiting = onLine + queue_.doubtFrames();
    const double ahead = check_.framesEarly(streamFrame() + onLine, busNow());
    return ahead > std::max({allowed, 1.0 * geometry_.samplesPerSlot, kStrayShareOfWaiting * static_cast<double>(waiting)});
}

void StreamReader::endAfterFlood()
{
    poster_.postLog(QStringLiteral("Stream ahead of the instrument from frame %1").arg(state_.currentSamples.load()), 1);
    link_.spendDrainBudget();
    endAfterError(protocol::kResultShortReply);
}

// Saving ends while the stream goes on: what is in doubt is settled by the instrument's count,
// and every block read so far goes on before the file closes.
void StreamReader::settleHeldBlocks()
{
    if (transmitting_ && readerRunning_ && !paused_ && queue_.doubtBlocks() > 0)
        settleDoubt();
    handAll();
    outOfStep_.flush();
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

// A last hold before the stop gives the instrument's count of every block before it, which
// settles them. What the stop brings after that goes on where the look at the quiet line
// certifies it, the stop sent when that look can count the instrument's blocks; what stays in
// doubt has nothing after it to settle it and stays out, named in the log. Older
// firmware, which has no count to give, ends with the line. Nothing goes on before the stop:
// a block's own exchanges could not hold a stream that is ending, and the line they empty
// would take the instrument's frames with it. After it, the line holds nothing of the stream.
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
        if (readerRunning_)
            settleDoubt();
        if (readerRunning_ && counts())
            awaitCountableMoment();
        const double sentFrom = busNow();
        const protocol::Transfer sent = link_.sendCommand(20, 0);
        const StreamCadence::SeenAt stoppedAt{sentFrom, busNow()};
        std::this_thread::sleep_for(link_.timing().afterTransmissionStop);
        if (sent.failed())
            result = static_cast<int>(sent.status);
        else if (sent.bytes < sizeof(protocol::DeviceCommand))
            result = protocol::kResultShortReply;
        if (!sent.failed() && readerRunning_) {
            const LineQueue::Boundary boundary = line_.awaitBoundary(static_cast<std::uint32_t>(geometry_.bytesPerBlock()), stoppedAt);
            // The blocks the stop brings go on as far as the look at the quiet line certifies
            // them; without a count of its own, the stream of older firmware ends as the line does.
            if (readBoundary(boundary) && !counts())
                queue_.certifyAll();
        }
        handAll();
        line_.drain();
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

// The stop goes out where the look at its boundary can count the instrument's blocks: nothing
// comes after it to settle them. A wait that overran its moment aims again, a few times at most.
void StreamReader::awaitCountableMoment()
{
    const std::int64_t framesRead = streamFrame();
    for (int aims = 0; aims < kCommandAims; ++aims) {
        const std::optional<double> at = check_.commandFrom(framesRead, busNow());
        if (!at)
            return;
        line_.awaitBusTime(*at);
        if (check_.commandCountable(framesRead, busNow()))
            return;
    }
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
    if (readerRunning_)
        outOfStep_.leftOut(nextFrame() - queue_.doubtFrames(), nextFrame(), queue_.doubtFrames());
    outOfStep_.flush();
    skipFrames_ = 0;
    readerRunning_ = false;
    check_.stopPace();
    queue_.clear();
    line_.release();
}

// The whole blocks that come before the instrument holds its stream join the queue, and the
// rest of the line is dropped; what they hold is settled by the count of the resume.
int StreamReader::pause()
{
    paused_ = true;
    quietInStep_ = false;
    const double sentFrom = busNow();
    if (const protocol::Transfer sent = link_.sendCommand(20, 3); sent.failed())
        return static_cast<int>(sent.status);
    const LineQueue::Boundary boundary = awaitHoldBoundary({sentFrom, busNow()});
    if (readerRunning_)
        readBoundary(boundary);
    line_.drain();
    // Older firmware moves its counter on past the frames made while held: what came before the
    // hold goes on before the exchange (a file it opens starts after them), as its count
    // settles nothing.
    if (!counts()) {
        queue_.certifyAll();
        handAll();
    }
    return boundary.whole ? protocol::kResultOk : protocol::kResultShortReply;
}

// What the stream lost is named before the exchanges of the hold go on.
int StreamReader::resume()
{
    outOfStep_.flush();
    return resumeAndCount(true);
}

int StreamReader::resumeAndCount(bool reportCounter)
{
    line_.drain();
    int result = protocol::kResultOk;
    if (const protocol::Transfer sent = link_.sendCommand(20, 4); sent.failed()) {
        result = static_cast<int>(sent.status);
    } else {
        const CounterReply reply = CounterReply::read(link_);
        result = reply.result();
        if (reply.counter()) {
            if (readerRunning_)
                count(*reply.counter());
            if (reportCounter)
                poster_.post(EngineEvent::statusChange(numberOf(LinkStatusCode::SampleCounter), *reply.counter()));
        }
    }
    paused_ = false;
    return result;
}

}  // namespace iozelvark
