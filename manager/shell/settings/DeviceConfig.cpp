/*
 * Splits a window's display settings over the record's blocks and joins them again, and compares
 * two records so that a change in any block or text counts as a difference.
 */
#include "manager/shell/settings/DeviceConfig.h"

#include <cstring>

namespace shell {

namespace {

template <typename Block>
bool sameBytes(const Block& a, const Block& b)
{
    // Compares bits, not values: a NaN equals an identical NaN, while 0.0 and -0.0 differ.
    return std::memcmp(&a, &b, sizeof(Block)) == 0;
}

}  // namespace

DisplaySettings DeviceConfig::displaySettings() const
{
    return DisplaySettings{block2.display, channelNames, block3.display};
}

void DeviceConfig::setDisplaySettings(const DisplaySettings& display)
{
    block2.display = display.part1;
    channelNames = display.channelNames;
    block3.display = display.part2;
}

bool DeviceConfig::operator==(const DeviceConfig& other) const
{
    return version == other.version && key == other.key && reservedText == other.reservedText
        && sameBytes(block1, other.block1) && serial == other.serial && sameBytes(block2, other.block2)
        && channelNames == other.channelNames && sameBytes(block3, other.block3);
}

}  // namespace shell
