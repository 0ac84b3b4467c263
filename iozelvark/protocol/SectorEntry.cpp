/*
 * Converts a sector table row between its stored form, with swapped text pairs and number halves,
 * and plain values.
 */
#include "iozelvark/protocol/SectorEntry.h"

#include "iozelvark/protocol/ByteOrder.h"

namespace iozelvark::protocol {

SectorEntry SectorEntry::make(std::string_view name, std::uint32_t sector)
{
    SectorEntry entry{};
    // Names over 16 characters are cut and shorter ones padded with spaces, which name() gives
    // back untrimmed.
    for (std::size_t i = 0; i < entry.storedName.size(); ++i)
        entry.storedName[i] = i < name.size() ? name[i] : ' ';
    swapTextPairs(entry.storedName);
    writeW32(entry.storedSector.data(), sector);
    return entry;
}

std::string SectorEntry::name() const
{
    std::array<char, 16> text = storedName;
    swapTextPairs(text);
    return std::string(text.begin(), text.end());
}

std::uint32_t SectorEntry::sector() const
{
    return readW32(storedSector.data());
}

}  // namespace iozelvark::protocol
