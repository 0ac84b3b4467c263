#pragma once

#include "iozelvark/channels/ChannelModel.h"

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace iozelvark {

// The replay's own page area: sixteen channels of one piece each, apart from the live pages.
// The points it hands out lie above every point of the live pages, so that getSamples knows
// which area a point names.
class ReplayPages {
public:
    static constexpr std::int32_t kPieceFrames = 512;
    static constexpr std::int32_t kFirstPoint = 0x100000;

    ReplayPages();

    // Scales channel's samples of the frames into its page for the replay holding ticket; the
    // point of that page.
    std::int32_t fill(int channel, std::span<const std::uint16_t> frames, int channels, double coefficient,
        std::uint64_t ticket);

    static bool owns(std::int32_t point);
    // Copies min(frames of the last piece, out.size()) floats of the page at point; false and
    // nothing written for a point that starts no page or a page not filled for ticket.
    bool copyPage(std::int32_t point, std::span<float> out, std::uint64_t ticket) const;

private:
    static constexpr std::int32_t kPageLength = 1024;

    mutable std::mutex mutex_;
    std::vector<float> values_;
    // The ticket of the replay that filled each channel's page.
    std::vector<std::uint64_t> tickets_;
    std::int32_t frames_ = 0;
};

}  // namespace iozelvark
