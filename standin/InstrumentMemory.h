#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace standin {

struct InstrumentState;

// The instrument's memory as the host sees it through the sector commands: the header region
// of each recording partition (laid out like a trace header from 0x4000 on), the site block
// and the channel descriptor table.
class InstrumentMemory {
public:
    static constexpr std::size_t kSectorSize = 512;
    static constexpr std::size_t kRegionSectors = 64;
    static constexpr std::size_t kRegionSize = kRegionSectors * kSectorSize;
    static constexpr std::size_t kChannelTableSize = 1024;
    static constexpr std::size_t kIdentitySize = 32;
    static constexpr std::size_t kSiteTitleSize = 22;
    static constexpr std::size_t kSitesWord = 15;

    // Partitions 0 up to the low byte of StatusBlock word 15.
    static bool hasPartition(const InstrumentState& state, int partition);
    // The partition's region, made from the instrument's state when first asked for;
    // nullptr for a partition the instrument does not have.
    static std::vector<std::uint8_t>* headerRegion(InstrumentState& state, int partition);
    // Title and NameData, word-swapped, in one sector.
    static std::vector<std::uint8_t> siteBlock(const InstrumentState& state, bool titled);
    // Rewrites the site block copy of every region made so far after the texts changed.
    static void refreshSiteBlocks(InstrumentState& state);
    static std::vector<std::uint8_t> defaultChannelTable(int model);

private:
    static std::vector<std::uint8_t> buildRegion(const InstrumentState& state, int partition);
};

}  // namespace standin
