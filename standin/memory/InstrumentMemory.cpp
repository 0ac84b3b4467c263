/*
 * Builds and keeps the header region of each partition as a byte image. headerRegion makes a
 * region through buildRegion on the first request and stores it in the instrument's state, where
 * later readers and writers share it. The site block and the channel table come from the state
 * when a region is built. After that, the site in a region changes only when setPartitionSite or
 * refreshSiteBlocks rewrites it, so recorded partitions can differ from the current site.
 */
#include "standin/memory/InstrumentMemory.h"

#include "shared/IdentityMarker.h"
#include "standin/instrument/InstrumentState.h"
#include "standin/memory/PartitionMemory.h"
#include "standin/bus/WireText.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace standin {

namespace {

constexpr std::string_view kSiteTitle = "SITE NAME & DATA      ";

// Offsets inside the region: a trace header's offsets less 0x4000.
constexpr std::size_t kStartTime = 0x020;
constexpr std::size_t kChannels = 0x02C;
constexpr std::size_t kRate = 0x02E;
constexpr std::size_t kBlockSize = 0x03A;
constexpr std::size_t kSectorTable = 0x100;
constexpr std::size_t kModel = 0x19A;
constexpr std::size_t kSerial = 0x1F0;
constexpr std::size_t kChannelTable = 0x400;
constexpr std::size_t kSiteTitleAt = 0x800;
constexpr std::size_t kFirstFreeByte = 0x1000;
constexpr std::uint16_t kGranularitySeconds = 12;
constexpr std::size_t kSiteBlockEnd = kSiteTitleAt + 512;

// Every recorded partition holds some data, more in each later one; the current one
// (partition 0) holds none yet.
constexpr std::uint32_t kDefaultBase = 64;
constexpr std::uint32_t kDefaultSectorsPerPartition = 150;
constexpr std::uint32_t kDefaultRingSectors = 1000;

// Only the low 16 bits of the value are stored.
void putU16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8 & 0xFF);
}

// High word first, each word little-endian.
void putW32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    putU16(bytes, at, value >> 16);
    putU16(bytes, at + 2, value & 0xFFFF);
}

// Copies over existing bytes and does not grow the target, so the source must fit between at and
// the end.
void putBytes(std::vector<std::uint8_t>& bytes, std::size_t at, const std::vector<std::uint8_t>& source)
{
    std::copy(source.begin(), source.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

void putSectorTable(std::vector<std::uint8_t>& region)
{
    const struct {
        std::string_view name;
        std::uint32_t sector;
    } rows[] = {
        {"HEADER SECTOR   ", 0},  {"SEL PROG SECTOR ", 2},  {"SITE SECTOR     ", 6}, {"MARKER SECTOR   ", 8},
        {"ALARMS SECTOR   ", 64}, {"FREE DATA SECTOR", 64}, {"POLY DATA SECTOR", 64},
    };
    std::size_t at = kSectorTable;
    for (const auto& row : rows) {
        putBytes(region, at, WireText::wordSwapped(WireText::field(row.name, 16)));
        putW32(region, at + 16, row.sector);
        // A row is 16 bytes of name, 4 of sector number and 2 left zero. Seven rows take 154 bytes
        // and end at 0x19A, exactly where kModel starts, so an eighth row would be overwritten by
        // the model.
        at += 22;
    }
}

// Title and NameData, word-swapped, in one sector.
std::vector<std::uint8_t> siteBlockOf(const std::vector<std::uint8_t>& nameData, bool titled)
{
    std::vector<std::uint8_t> block(InstrumentMemory::kSectorSize, 0);
    if (titled)
        putBytes(block, 0, WireText::field(kSiteTitle, InstrumentMemory::kSiteTitleSize));
    // The names start at byte 22 with or without a title, so their place in the block does not
    // depend on titled.
    putBytes(block, InstrumentMemory::kSiteTitleSize, nameData);
    return WireText::wordSwapped(std::move(block));
}

struct Descriptor {
    std::string_view labels;
    std::uint32_t maximum;
    std::uint32_t minimum;
    std::uint32_t rangeA;
    std::uint32_t rangeB;
};

}  // namespace

bool InstrumentMemory::hasPartition(const InstrumentState& state, int partition)
{
    // The count is inclusive: a low byte of 3 allows partitions 0 to 3, and partition 0 exists
    // even when it is 0.
    return partition >= 0 && partition <= (state.statusWords[kSitesWord] & 0xFF);
}

std::vector<std::uint8_t>* InstrumentMemory::headerRegion(InstrumentState& state, int partition)
{
    if (!hasPartition(state, partition))
        return nullptr;
    auto found = state.headerRegions.find(partition);
    // A stored region is returned as it is. A later change of the state's texts or words does not
    // reach it by itself.
    if (found == state.headerRegions.end())
        found = state.headerRegions.emplace(partition, buildRegion(state, partition)).first;
    return &found->second;
}

std::vector<std::uint8_t> InstrumentMemory::buildRegion(const InstrumentState& state, int partition)
{
    std::vector<std::uint8_t> region(kRegionSize, 0);
    // The filler starts behind the laid-out fields, so unused bytes among those fields stay zero.
    for (std::size_t i = kFirstFreeByte; i < region.size(); ++i)
        region[i] = fillerByte(partition, i);

    std::copy(shared::kIdentityMarker.begin(), shared::kIdentityMarker.end(), region.begin());
    putBytes(region, kStartTime, {0x09, 0, 0x04, 0, 0x17, 0, 0x05, 0, 0x03, 0, 0x14, 0});
    const std::uint16_t channels = state.statusWords[1];
    const std::uint16_t rate = state.statusWords[2];
    putU16(region, kChannels, channels);
    putU16(region, kRate, rate);
    // The bytes of 12 seconds of samples in whole sectors: rate 100 and 3 channels make 7,200
    // bytes, which gives 14. The product is formed in 64 bits, and the field keeps its low 16.
    const std::uint64_t blockSize = std::uint64_t{kGranularitySeconds} * rate * channels * 2 / kSectorSize;
    putU16(region, kBlockSize, static_cast<std::uint32_t>(blockSize & 0xFFFF));
    putSectorTable(region);
    putU16(region, kModel, static_cast<std::uint32_t>(state.model));
    putBytes(region, kSerial, WireText::wordSwapped(state.serial));
    // A table of 1,024 bytes fills 0x400 to 0x7FF and ends right where the site block begins.
    putBytes(region, kChannelTable, state.channelTable);
    putBytes(region, kSiteTitleAt, siteBlock(state, true));
    const auto layout = state.partitionLayouts.find(partition);
    // A configured layout wins over the defaults, under which partition 2, for instance, has 300
    // sectors written in a ring of 1,000.
    if (layout != state.partitionLayouts.end()) {
        const NodeConfig::Partition& p = layout->second;
        PartitionMemory::writeGeometry(region, {p.base, p.written, p.length, p.wrap, channels});
    } else {
        const auto recorded = static_cast<std::uint32_t>(partition) * kDefaultSectorsPerPartition;
        PartitionMemory::writeGeometry(region, {kDefaultBase, recorded, kDefaultRingSectors, 0, channels});
    }
    return region;
}

// 512 * 7 is a multiple of 256, so without the sector number each sector of a partition would look
// the same. In partition 1, offset 4,096 gives 0 + 13 + 8 = 21 and offset 4,608 gives 22.
std::uint8_t InstrumentMemory::fillerByte(int partition, std::size_t offset)
{
    // Differs from sector to sector and from one partition to the next, so a misplaced copy shows.
    return static_cast<std::uint8_t>((offset * 7 + static_cast<std::size_t>(partition) * 13 + offset / kSectorSize) & 0xFF);
}

std::vector<std::uint8_t> InstrumentMemory::siteBlock(const InstrumentState& state, bool titled)
{
    return siteBlockOf(state.nameData, titled);
}

std::vector<std::uint8_t> InstrumentMemory::partitionSiteBlock(InstrumentState& state, int partition, bool titled)
{
    // Partition 0 is answered from the live names, the others from the copy in their region.
    if (partition == 0)
        return siteBlock(state, titled);
    const std::vector<std::uint8_t>* region = headerRegion(state, partition);
    if (!region)
        return {};
    std::vector<std::uint8_t> block(region->begin() + kSiteTitleAt, region->begin() + kSiteBlockEnd);
    // The region's copy carries a title, so an untitled answer blanks those 22 bytes in its own
    // copy of the block.
    if (!titled)
        std::fill_n(block.begin(), kSiteTitleSize, 0);
    return block;
}

bool InstrumentMemory::setPartitionSite(InstrumentState& state, int partition, const std::vector<std::uint8_t>& nameData)
{
    std::vector<std::uint8_t>* region = partition == 0 ? nullptr : headerRegion(state, partition);
    // Partition 0 is refused because its site comes from the state's nameData. Names of another
    // length are refused as well, so a stored block keeps its layout.
    if (!region || nameData.size() != state.nameData.size())
        return false;
    putBytes(*region, kSiteTitleAt, siteBlockOf(nameData, true));
    return true;
}

void InstrumentMemory::refreshSiteBlocks(InstrumentState& state)
{
    // A region not built yet needs no update, since buildRegion will take the current texts.
    const auto current = state.headerRegions.find(0);
    if (current != state.headerRegions.end())
        putBytes(current->second, kSiteTitleAt, siteBlock(state, true));
}

std::vector<std::uint8_t> InstrumentMemory::defaultChannelTable(int model)
{
    // Model 194 gets the limits of a signed 32-bit value, its minimum given as the bit pattern
    // 0x80000000; other models get the unsigned 16-bit range.
    const bool wide = model == 194;
    const std::uint32_t maximum = wide ? 2147483647u : 65535u;
    const std::uint32_t minimum = wide ? 0x80000000u : 0u;
    const std::uint32_t rangeA = wide ? 51210u : 51200u;
    const std::uint32_t rangeB = wide ? 26181100u : 0u;
    const Descriptor descriptors[] = {
        {"NORTH SOUTH ", maximum, minimum, rangeA, rangeB},
        {"EAST  WEST  ", maximum, minimum, rangeA, rangeB},
        {"UP    DOWN  ", maximum, minimum, rangeA, rangeB},
    };
    std::vector<std::uint8_t> table(kChannelTableSize, 0);
    std::size_t at = 0;
    for (const Descriptor& descriptor : descriptors) {
        putBytes(table, at, WireText::wordSwapped(WireText::field(descriptor.labels, 12)));
        putW32(table, at + 12, descriptor.maximum);
        putW32(table, at + 16, descriptor.minimum);
        putW32(table, at + 20, descriptor.rangeA);
        putW32(table, at + 24, descriptor.rangeB);
        // A descriptor takes 32 bytes: 12 of labels, four 4-byte numbers and 4 left zero. The
        // table has room for 32 of them, and those after the first three stay zero.
        at += 32;
    }
    return table;
}

}  // namespace standin
