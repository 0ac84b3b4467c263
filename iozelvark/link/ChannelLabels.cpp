/*
 * Turns the text labels at the start of channel descriptors into a bit mask of channel groups.
 * Each label is copied out, brought into reading order, looked up by exact text and mapped from
 * its kind to a bit. Labels that are not found add nothing to the mask.
 */
#include "iozelvark/link/ChannelLabels.h"

#include "iozelvark/protocol/ByteOrder.h"

#include <algorithm>

namespace iozelvark {

namespace {

constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kDescriptors = sizeof(protocol::ChannelTable) / kDescriptorSize;

// The position in this array is the kind number, and bitOfKind relies on the order: three groups
// of three, then the single ones.
constexpr std::array<std::string_view, 12> kKinds{
    "NORTH ", "EAST  ", "UP    ", "north ", "east  ", "up    ",
    "X +   ", "Y +   ", "Z +   ", "TRG + ", "GPS + ", "MRK + ",
};

constexpr int kFirstSingleKind = 9;
constexpr int kKindsPerGroup = 3;

std::uint16_t bitOfKind(int kind)
{
    // Kinds 0 to 8 share a bit by threes, so kind 7 gives 7 / 3 = bit 2. Later ones get their own:
    // kind 10 gives 10 - 9 + 3 = bit 4, a mask of 16.
    const int bit = kind < kFirstSingleKind ? kind / kKindsPerGroup : kind - kFirstSingleKind + kKindsPerGroup;
    return static_cast<std::uint16_t>(1u << bit);
}

}  // namespace

const std::array<std::string_view, 26> ChannelLabels::kTable{
    "NORTH ", "SOUTH ", "EAST  ", "WEST  ", "UP    ", "DOWN  ", "north ", "south ", "east  ",
    "west  ", "up    ", "down  ", "X +   ", "X -   ", "Y +   ", "Y -   ", "Z +   ", "Z -   ",
    "TRG + ", "TRG - ", "GPS + ", "GPS - ", "SYNC +", "SYNC -", "MRK + ", "MRK - ",
};

int ChannelLabels::labelToKind(std::string_view label)
{
    // Case and padding count: "NORTH " is kind 0, "north " is kind 3, and "NORTH" without its
    // blank is not found.
    const auto found = std::find(kKinds.begin(), kKinds.end(), label);
    return found == kKinds.end() ? -1 : static_cast<int>(found - kKinds.begin());
}

std::uint16_t ChannelLabels::labelsToKindMask(std::span<const std::uint8_t, sizeof(protocol::ChannelTable)> table,
                                              int count)
{
    std::uint16_t mask = 0;
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge
    // unsigned number.
    const std::size_t descriptors = std::min(static_cast<std::size_t>(std::max(count, 0)), kDescriptors);
    for (std::size_t i = 0; i < descriptors; ++i) {
        std::array<char, kLabelSize> label{};
        std::copy_n(table.begin() + static_cast<std::ptrdiff_t>(i * kDescriptorSize), kLabelSize, label.begin());
        // The table is read-only, so the pairs are swapped in the copy.
        protocol::swapTextPairs(label);
        const int kind = labelToKind(std::string_view(label.data(), label.size()));
        if (kind >= 0)
            mask |= bitOfKind(kind);
    }
    return mask;
}

}  // namespace iozelvark
