#include "iozelvark/stream/StreamReader.h"

#include "iozelvark/CodeSets.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/control/Handshake.h"
#include "iozelvark/link/StatusReader.h"
#include "iozelvark/protocol/DeviceCommand.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/ResultCode.h"
#include "iozelvark/protocol/WireRecords.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

namespace iozelvark {

namespace {

constexpr int kSlotsPerSecond = 16;
constexpr std::uint16_t kReplyMarker = 0xAA55;
constexpr std::size_t kRecordingMinutesWord = 16;
constexpr std::int32_t kSecondsPerMinute = 60;
constexpr std::int32_t kResultAlreadyTransmitting = 48;
constexpr std::int32_t kResultNotAcquiring = 36;

bool streams(std::uint16_t model)
{
    return model == 192 || model == 194;
}

}  // namespace

StreamReader::StreamReader(protocol::Link& link, EngineState& state, EventPoster& poster, Handshake& handshake,
                           StatusReader& status, const ChannelModel& channels, StreamHooks& hooks)
    : link_(link), state_(state), poster_(poster), handshake_(handshake), status_(status), channels_(channels), hooks_(hooks)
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

// The start of the stream: 20,1 and its StreamReply; a failed transfer leaves the reader held.
int StreamReader::readStreamReply(std::int32_t& counter)
{
    if (const protocol::Transfer sent = link_.sendCommand(20, 1); sent.failed())
        return static_cast<int>(sent.status);
    link_.settleAfterCommand();
    protocol::StreamReply reply{};
    const protocol::Transfer received = link_.read(&reply, sizeof reply);
    if (received.failed())
        return static_cast<int>(received.status);
    paused_ = false;
    if (received.bytes < sizeof reply || reply.marker != kReplyMarker) {
        poster_.postLog(QStringLiteral("startTransmission FT_DATA_ERROR"), 1);
        return protocol::kResultWrongReply;
    }
    counter = static_cast<std::int32_t>(std::uint32_t{reply.counterHigh} << 16 | reply.counterLow);
    takeCounter(counter);
    if (!state_.savingOnZelvark)
        poster_.post(EngineEvent::statusChange(numberOf(LinkStatusCode::TransmissionStarted), 0));
    return protocol::kResultOk;
}

int StreamReader::prepareGeometry()
{
    if (BlockGeometry::compute(kSlotsPerSecond, state_.instrument.frequency, state_.channels, geometry_)
        != protocol::kResultOk) {
        transmitting_ = false;
        paused_ = false;
        return protocol::kResultOutOfRange;
    }
    ring_.assign(static_cast<std::size_t>(geometry_.ringWords), 0);
    pages_.reset(geometry_);
    state_.sizeSlot = geometry_.samplesPerSlot;
    blockIndex_ = 0;
    carry_.clear();
    pending_.clear();
    poster_.postLog(QStringLiteral("begin threadReading"), 1);
    readerRunning_ = true;
    link_.drainInput();
    return protocol::kResultOk;
}

int StreamReader::beginGap()
{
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
    if (received.failed() || received.bytes < sizeof reply || reply.marker != kReplyMarker) {
        endReader();
        return received.failed() ? static_cast<int>(received.status) : protocol::kResultWrongReply;
    }
    const auto counter = std::max(static_cast<std::int32_t>(std::uint32_t{reply.counterHigh} << 16 | reply.counterLow), 0);
    if (const int skipped = skipFramesHeld(state_.currentSamples - counter); skipped != protocol::kResultOk) {
        endReader();
        return skipped;
    }
    takeCounter(std::max(counter, state_.currentSamples.load()));
    transmitting_ = true;
    return protocol::kResultOk;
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
    std::vector<std::uint8_t> block;
    if (!pending_.empty()) {
        block = std::move(pending_.front());
        pending_.pop_front();
    } else {
        takeCounterAfterPending();
        block.resize(static_cast<std::size_t>(geometry_.bytesPerBlock()));
        std::uint32_t status = 0;
        if (!readBlockBytes(block, status)) {
            // The stop on its way still tells the instrument and reports the stop.
            if (stopRequested_)
                endReader();
            else
                endAfterError(status);
            return false;
        }
    }
    handleBlock(block);
    return transmitting_;
}

// Completes the carried start of a block from the wire.
bool StreamReader::readBlockBytes(std::span<std::uint8_t> out, std::uint32_t& status)
{
    const std::size_t carried = std::min(carry_.size(), out.size());
    std::copy_n(carry_.begin(), carried, out.begin());
    carry_.clear();
    const std::span<std::uint8_t> rest = out.subspan(carried);
    if (rest.empty())
        return true;
    const protocol::Transfer received = link_.read(rest.data(), static_cast<DWORD>(rest.size()));
    status = static_cast<std::uint32_t>(received.status);
    return !received.failed() && received.bytes == rest.size();
}

void StreamReader::handleBlock(std::span<const std::uint8_t> bytes)
{
    const std::size_t start = static_cast<std::size_t>(blockIndex_) * static_cast<std::size_t>(geometry_.wordsPerBlock);
    std::memcpy(ring_.data() + start, bytes.data(), bytes.size());
    const std::span<const std::uint16_t> words(ring_.data() + start, bytes.size() / 2);
    handlingBlock_ = true;
    hooks_.appendTRCBlock(words);
    TracePages::Offer offer;
    if (state_.transmittingToDisplay)
        offer = [this](std::int32_t channel, std::int32_t point) { return offerSlot(channel, point); };
    pages_.fill(words, channels_.coefficients(), offer, hooks_.liveRows);
    const int alarms = hooks_.detectAlarms(words);
    takeCounter(state_.currentSamples + static_cast<std::int32_t>(words.size()) / geometry_.channels);
    hooks_.afterBlock();
    handlingBlock_ = false;
    if (alarms != 0) {
        endAfterError(static_cast<std::uint32_t>(alarms));
        return;
    }
    if (++blockIndex_ >= geometry_.blocksInRing) {
        blockIndex_ = 0;
        pages_.rewind();
    }
}

// Pages stop going to the host for the rest of the block once the control closes.
bool StreamReader::offerSlot(std::int32_t channel, std::int32_t point)
{
    return state_.transmittingToDisplay && handshake_.offerTrace(channel, point);
}

void StreamReader::endAfterError(std::uint32_t status)
{
    transmitting_ = false;
    endReader();
    status_.readStatusBlock();
    const std::uint16_t minutes = state_.instrument.statusBlock.words[kRecordingMinutesWord];
    const std::int32_t rate = state_.instrument.frequency;
    int result = static_cast<int>(status);
    if (minutes != 0 && rate > 0 && state_.currentSamples / rate >= std::int32_t{minutes} * kSecondsPerMinute) {
        if (state_.savingOnFile) {
            hooks_.closeTRCFile();
            state_.savingOnFile = false;
        }
        poster_.post(EngineEvent::message(numberOf(EngineMessageCode::DeviceEndedRecording), 0));
    } else {
        result = protocol::kResultShortReply;
        poster_.post(EngineEvent::message(numberOf(EngineMessageCode::ReadingStoppedWithError), result));
    }
    hooks_.runAlarmHistory();
    poster_.post(EngineEvent::infoError(result, 0));
    poster_.post(EngineEvent::statusChange(numberOf(LinkStatusCode::ReadingEnded), 0));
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
        const protocol::Transfer sent = link_.sendCommand(20, 0);
        std::this_thread::sleep_for(link_.timing().afterTransmissionStop);
        if (sent.failed())
            result = static_cast<int>(sent.status);
        else if (sent.bytes < sizeof(protocol::DeviceCommand))
            result = protocol::kResultShortReply;
        if (!sent.failed())
            readWholeBlocks(false);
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
    if (!transmitting_) {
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
    readerRunning_ = false;
    carry_.clear();
    pending_.clear();
    counterAfterPending_.reset();
}

std::uint32_t StreamReader::queued() const
{
    DWORD bytes = 0;
    if (link_.library().getQueueStatus(link_.handle(), &bytes) != 0)
        return 0;
    return bytes;
}

// Whole blocks are handed on, or kept for the reader when the link thread paused while
// handling a block; a trailing part stays carried until the rest arrives.
bool StreamReader::readWholeBlocks(bool keepForReader)
{
    if (!keepForReader)
        handPendingBlocks();
    const auto blockBytes = static_cast<std::size_t>(geometry_.bytesPerBlock());
    const std::size_t available = carry_.size() + queued();
    for (std::size_t n = available / blockBytes; n > 0; --n) {
        std::vector<std::uint8_t> block(blockBytes);
        std::uint32_t status = 0;
        if (!readBlockBytes(block, status))
            return false;
        if (keepForReader)
            pending_.push_back(std::move(block));
        else
            handleBlock(block);
    }
    const std::size_t remainder = available % blockBytes;
    if (remainder > carry_.size()) {
        const std::size_t carried = carry_.size();
        carry_.resize(remainder);
        const protocol::Transfer received = link_.read(carry_.data() + carried, static_cast<DWORD>(remainder - carried));
        carry_.resize(carried + (received.failed() ? 0 : received.bytes));
    }
    return true;
}

// Blocks kept at a pause inside the handling of a block were sent before anything still on
// the wire, so they go first.
void StreamReader::handPendingBlocks()
{
    while (!pending_.empty()) {
        const std::vector<std::uint8_t> block = std::move(pending_.front());
        pending_.pop_front();
        handleBlock(block);
    }
    takeCounterAfterPending();
}

void StreamReader::takeCounterAfterPending()
{
    if (counterAfterPending_)
        takeCounter(*std::exchange(counterAfterPending_, std::nullopt));
}

int StreamReader::pause()
{
    inlinePause_ = handlingBlock_;
    paused_ = true;
    if (const protocol::Transfer sent = link_.sendCommand(20, 3); sent.failed())
        return static_cast<int>(sent.status);
    const auto blockBytes = static_cast<std::size_t>(geometry_.bytesPerBlock());
    const auto deadline = std::chrono::steady_clock::now() + link_.timing().pauseWait;
    int result = protocol::kResultOk;
    while ((carry_.size() + queued()) % blockBytes != 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            result = protocol::kResultShortReply;
            break;
        }
        std::this_thread::sleep_for(link_.timing().pausePoll);
    }
    readWholeBlocks(inlinePause_);
    if (!inlinePause_)
        link_.drainInput();
    return result;
}

int StreamReader::resume()
{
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
        } else if (received.bytes < sizeof reply || reply.marker != kReplyMarker) {
            result = protocol::kResultWrongReply;
        } else {
            const auto counter = static_cast<std::int32_t>(std::uint32_t{reply.counterHigh} << 16 | reply.counterLow);
            if (inlinePause)
                counterAfterPending_ = counter;
            else
                takeCounter(counter);
            poster_.post(EngineEvent::statusChange(numberOf(LinkStatusCode::SampleCounter), counter));
        }
    }
    paused_ = false;
    return result;
}

}  // namespace iozelvark
