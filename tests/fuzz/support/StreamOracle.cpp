#include "tests/fuzz/support/StreamOracle.h"

#include "shared/DeviceCommand.h"
#include "shared/WireRecords.h"

#include <algorithm>
#include <cstring>

namespace zvfuzz {

namespace {

constexpr std::uint16_t kReplyMarker = 0xAA55;

bool wrote(std::span<const std::uint8_t> written, int argument)
{
    const shared::DeviceCommand command = shared::makeCommand(shared::kStreamCommand, argument);
    return written.size() == command.bytes.size() && std::equal(written.begin(), written.end(), command.bytes.begin());
}

}  // namespace

void StreamOracle::streamBytes(std::span<const std::uint8_t> bytes)
{
    if (!next_ || frameBytes_ == 0 || blockBytes_ == 0)
        return;
    const std::size_t whole = bytes.size() / blockBytes_ * blockBytes_;
    memoryFrames(*next_, bytes.first(whole));
    *next_ += static_cast<std::int64_t>(whole / frameBytes_);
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

void StreamOracle::replyBytes(std::span<const std::uint8_t> answer)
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
    next_ = std::int64_t{std::uint32_t{reply.counterHigh} << 16 | reply.counterLow};
    // What follows a reply starts at its counter: frames held before it come again one by one.
    const std::span<const std::uint8_t> tail = answer.subspan(sizeof reply);
    const std::size_t frames = frameBytes_ == 0 ? 0 : tail.size() / frameBytes_;
    memoryFrames(*next_, tail.first(frames * frameBytes_));
    *next_ += static_cast<std::int64_t>(frames);
}

void StreamOracle::memoryFrames(std::int64_t first, std::span<const std::uint8_t> bytes)
{
    for (std::size_t at = 0; frameBytes_ != 0 && at + frameBytes_ <= bytes.size(); at += frameBytes_)
        frames_[first++].emplace(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + frameBytes_));
}

bool StreamOracle::inPlace(std::int64_t first, std::span<const std::uint16_t> words) const
{
    if (!judged_)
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
