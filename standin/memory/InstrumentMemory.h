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
    // The site block a partition was recorded with: the current one for partition 0, else the
    // copy in the partition's region; empty for a partition the instrument does not have.
    static std::vector<std::uint8_t> partitionSiteBlock(InstrumentState& state, int partition, bool titled);
    // Stores NameData (88 bytes, reading order) as the site of a recorded partition.
    static bool setPartitionSite(InstrumentState& state, int partition, const std::vector<std::uint8_t>& nameData);
    // Rewrites the current site's copy in partition 0 after the texts changed; the recorded
    // partitions keep the site they were recorded at.
    static void refreshSiteBlocks(InstrumentState& state);
    static std::vector<std::uint8_t> defaultChannelTable(int model);
    // The bytes the engine does not interpret, at an offset of a header sector past the region.
    static std::uint8_t fillerByte(int partition, std::size_t offset);

private:
    static std::vector<std::uint8_t> buildRegion(const InstrumentState& state, int partition);
};

}  // namespace standin
