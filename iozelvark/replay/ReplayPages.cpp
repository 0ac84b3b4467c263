/*
 * Turns interleaved raw samples into one page of scaled floats per channel and hands them out by
 * point number. Filling stamps a page with its replay's ticket, and copying answers only for a
 * matching ticket. One mutex guards the values, the tickets and the frame count, which is shared
 * by all pages.
 */
#include "iozelvark/replay/ReplayPages.h"

#include <algorithm>

namespace iozelvark {

namespace {

// The raw sample value that scales to 0.0.
constexpr double kZero = 32768.0;

}  // namespace

ReplayPages::ReplayPages()
    : values_(static_cast<std::size_t>(ChannelModel::kPositions * kPageLength), 0.0f)
    , tickets_(static_cast<std::size_t>(ChannelModel::kPositions), 0)
{
}

std::int32_t ReplayPages::fill(int channel, std::span<const std::uint16_t> frames, int channels, double coefficient,
    std::uint64_t ticket)
{
    const std::lock_guard lock(mutex_);
    tickets_[static_cast<std::size_t>(channel)] = ticket;
    const auto width = static_cast<std::size_t>(channels);
    const std::size_t count = std::min<std::size_t>(frames.size() / width, kPageLength);
    float* page = values_.data() + static_cast<std::size_t>(channel) * kPageLength;
    for (std::size_t t = 0; t < count; ++t)
        page[t] = static_cast<float>((frames[t * width + static_cast<std::size_t>(channel)] - kZero) * coefficient);
    frames_ = static_cast<std::int32_t>(count);
    // Channel 2 gets 0x100000 + 2 * 1024 = 1050624, which copyPage divides back to index 2.
    return kFirstPoint + channel * kPageLength;
}

bool ReplayPages::owns(std::int32_t point)
{
    return point >= kFirstPoint && point < kFirstPoint + ChannelModel::kPositions * kPageLength;
}

bool ReplayPages::copyPage(std::int32_t point, std::span<float> out, std::uint64_t ticket) const
{
    if (!owns(point) || (point - kFirstPoint) % kPageLength != 0)
        return false;
    const std::lock_guard lock(mutex_);
    if (tickets_[static_cast<std::size_t>((point - kFirstPoint) / kPageLength)] != ticket)
        return false;
    // The count is that of the latest fill, whichever channel it was for.
    const std::size_t count = std::min(static_cast<std::size_t>(frames_), out.size());
    std::copy_n(values_.begin() + (point - kFirstPoint), count, out.begin());
    return true;
}

}  // namespace iozelvark
