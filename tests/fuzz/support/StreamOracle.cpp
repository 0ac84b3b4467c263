#include "tests/fuzz/support/StreamOracle.h"

#include "shared/DeviceCommand.h"
#include "shared/WireRecords.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zvfuzz {

namespace {

constexpr std::uint16_t kReplyMarker = 0xAA55;

bool wrote(std::span<const std::uint8_t> written, int argument)
{
    const shared::DeviceCommand command = shared::makeCommand(shared::kStreamCommand, argument);
    return written.size() == command.bytes.size() && std::equal(written.begin(), written.end(), command.bytes.begin());
}

}  // namespace

void StreamOracle::judgePace(double framesPerMs, std::function<double()> clock)
{
    framesPerMs_ = framesPerMs;
    clock_ = std::move(clock);
}

void StreamOracle::streamBytes(std::span<const std::uint8_t> bytes, bool blockEndedEarly)
{
    // A held or stopped instrument sends nothing until its next reply.
    if (quiet_) {
        strayBytes(bytes.size());
        return;
    }
    if (!next_ || frameBytes_ == 0 || blockBytes_ == 0)
        return;
    const std::size_t whole = bytes.size() / blockBytes_ * blockBytes_;
    memoryFrames(*next_, bytes.first(whole));
    *next_ += static_cast<std::int64_t>(whole / frameBytes_);
    strayBytes(bytes.size() - whole);
    guessIfTooSoon(blockEndedEarly);
}

// The block that ends before frame n is made once frame n - 1 is, which was frame c of the
// reply in the making then. A block that comes sooner is none the instrument can send, and a
// stray block on time looks just like it: which frame numbers follow no reader can know.
void StreamOracle::guessIfTooSoon(bool blockEndedEarly)
{
    if (framesPerMs_ <= 0 || !clock_ || !next_)
        return;
    const double made = (clock_() - replyAtMs_) * framesPerMs_;
    const auto blockFrames = static_cast<double>(blockBytes_ / frameBytes_);
    if (static_cast<double>(*next_ - replyFrame_ - 1) > made + (blockEndedEarly ? blockFrames : 0.0))
        guessed_ = true;
}

void StreamOracle::strayBytes(std::size_t bytes)
{
    strayBytes_ += bytes;
    if (blockBytes_ != 0 && strayBytes_ >= blockBytes_)
        guessed_ = true;
}

void StreamOracle::answerTaken(std::span<const std::uint8_t> written, std::span<const std::uint8_t> answer)
{
    if (wrote(written, shared::kStreamHold) || wrote(written, shared::kStreamStop)) {
        streamBytes(answer, true);
        quiet_ = true;
        return;
    }
    if (wrote(written, shared::kStreamStart) || wrote(written, shared::kStreamResume))
        replyBytes(answer);
}

void StreamOracle::replyBytes(std::span<const std::uint8_t> answer, std::optional<std::int64_t> gapFramesHeld)
{
    shared::StreamReply reply{};
    if (answer.size() < sizeof reply) {
        next_.reset();
        judged_ = false;
        return;
    }
    std::memcpy(&reply, answer.data(), sizeof reply);
    if (reply.marker != kReplyMarker) {
        next_.reset();
        judged_ = false;
        return;
    }
    // The control keeps the counter as a signed 32-bit number, and numbers its frames so.
    next_ = std::int64_t{static_cast<std::int32_t>(std::uint32_t{reply.counterHigh} << 16 | reply.counterLow)};
    if (gapFramesHeld)
        next_ = std::max<std::int64_t>(*next_, 0);
    guessed_ = false;
    quiet_ = false;
    strayBytes_ = 0;
    replyFrame_ = *next_;
    replyAtMs_ = clock_ ? clock_() : 0;
    // What follows a reply starts at its counter: after a gap the frames the control holds come
    // again one by one, then whole blocks. Other frames that make no whole block move every
    // block boundary after them, which a reader cannot see: the frame numbers are its guess.
    const std::span<const std::uint8_t> tail = answer.subspan(sizeof reply);
    const std::size_t frames = frameBytes_ == 0 ? 0 : tail.size() / frameBytes_;
    memoryFrames(*next_, tail.first(frames * frameBytes_));
    const std::int64_t again = gapFramesHeld ? std::max<std::int64_t>(*gapFramesHeld - *next_, 0) : 0;
    const auto blockFrames = static_cast<std::int64_t>(frameBytes_ == 0 ? 0 : blockBytes_ / frameBytes_);
    *next_ += static_cast<std::int64_t>(frames);
    if (blockFrames != 0 && (static_cast<std::int64_t>(frames) - again) % blockFrames != 0)
        guessed_ = true;
    strayBytes(tail.size() - frames * frameBytes_);
}

void StreamOracle::memoryFrames(std::int64_t first, std::span<const std::uint8_t> bytes)
{
    for (std::size_t at = 0; frameBytes_ != 0 && at + frameBytes_ <= bytes.size(); at += frameBytes_)
        frames_[static_cast<std::int32_t>(first++)].emplace(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + frameBytes_));
}

bool StreamOracle::inPlace(std::int64_t first, std::span<const std::uint16_t> words) const
{
    if (!judged_ || guessed_)
        return true;
    const std::size_t frameWords = frameBytes_ / 2;
    for (std::size_t at = 0; frameWords != 0 && at + frameWords <= words.size(); at += frameWords, ++first) {
        std::vector<std::uint8_t> frame(frameBytes_);
        std::memcpy(frame.data(), words.data() + at, frameBytes_);
        const auto sent = frames_.find(static_cast<std::int32_t>(first));
        if (sent == frames_.end() || !sent->second.contains(frame))
            return false;
    }
    return true;
}

}  // namespace zvfuzz
