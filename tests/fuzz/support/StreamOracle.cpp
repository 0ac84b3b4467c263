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

void StreamOracle::streamBytes(std::span<const std::uint8_t> bytes)
{
    if (!next_ || frameBytes_ == 0 || blockBytes_ == 0)
        return;
    const std::size_t whole = bytes.size() / blockBytes_ * blockBytes_;
    memoryFrames(*next_, bytes.first(whole));
    *next_ += static_cast<std::int64_t>(whole / frameBytes_);
    strayBytes(bytes.size() - whole);
    guessIfTooSoon();
}

void StreamOracle::guessIfTooSoon()
{
    if (framesPerMs_ <= 0 || !clock_ || !next_)
        return;
    const double made = (clock_() - replyAtMs_) * framesPerMs_;
    const auto blockFrames = static_cast<double>(blockBytes_ / frameBytes_);
    if (static_cast<double>(*next_ - replyFrame_) > made + 2 * blockFrames)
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
        streamBytes(answer);
        return;
    }
    if (wrote(written, shared::kStreamStart) || wrote(written, shared::kStreamResume))
        replyBytes(answer);
}

void StreamOracle::replyBytes(std::span<const std::uint8_t> answer, bool notBelowZero)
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
    if (notBelowZero)
        next_ = std::max<std::int64_t>(*next_, 0);
    guessed_ = false;
    strayBytes_ = 0;
    replyFrame_ = *next_;
    replyAtMs_ = clock_ ? clock_() : 0;
    // What follows a reply starts at its counter: frames held before it come again one by one.
    const std::span<const std::uint8_t> tail = answer.subspan(sizeof reply);
    const std::size_t frames = frameBytes_ == 0 ? 0 : tail.size() / frameBytes_;
    memoryFrames(*next_, tail.first(frames * frameBytes_));
    *next_ += static_cast<std::int64_t>(frames);
    const std::size_t stray = tail.size() - frames * frameBytes_;
    // Frames that make no whole block, with bytes after them that make no frame: how many of
    // the bytes were frames the reader cannot tell when it drops them.
    if (stray != 0 && blockBytes_ != 0 && frames * frameBytes_ % blockBytes_ != 0)
        guessed_ = true;
    strayBytes(stray);
}

void StreamOracle::memoryFrames(std::int64_t first, std::span<const std::uint8_t> bytes)
{
    for (std::size_t at = 0; frameBytes_ != 0 && at + frameBytes_ <= bytes.size(); at += frameBytes_)
        frames_[first++].emplace(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + frameBytes_));
}

bool StreamOracle::inPlace(std::int64_t first, std::span<const std::uint16_t> words) const
{
    if (!judged_ || guessed_)
        return true;
    const std::size_t frameWords = frameBytes_ / 2;
    for (std::size_t at = 0; frameWords != 0 && at + frameWords <= words.size(); at += frameWords, ++first) {
        std::vector<std::uint8_t> frame(frameBytes_);
        std::memcpy(frame.data(), words.data() + at, frameBytes_);
        const auto sent = frames_.find(first);
        if (sent == frames_.end() || !sent->second.contains(frame))
            return false;
    }
    return true;
}

}  // namespace zvfuzz
