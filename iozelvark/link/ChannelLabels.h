#pragma once

#include "iozelvark/protocol/WireRecords.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace iozelvark {

// The channel labels a descriptor table carries and the channel groups they stand for.
class ChannelLabels {
public:
    static constexpr std::size_t kLabelSize = 6;
    // Positive and negative label of every channel, in pairs.
    static const std::array<std::string_view, 26> kTable;

    // The channel kind of a positive label, compared exactly; -1 for any other text.
    static int labelToKind(std::string_view label);
    // The kind mask of the first count descriptors: kinds 0-2 give bit 0, 3-5 bit 1, 6-8
    // bit 2, then one bit each for trigger, GPS and marker. Count is bounded by the table.
    static std::uint16_t labelsToKindMask(std::span<const std::uint8_t, sizeof(protocol::ChannelTable)> table,
                                          int count);
};

}  // namespace iozelvark
