/*
 * Makes up a partition's sectors on demand: no recorded samples are stored, only the header region
 * with its geometry fields. A read takes the geometry from that region, and putSector() then
 * decides for each address whether it is a zero, header or ring sector. For ring sectors,
 * putRingSector() works out which part of the recorded stream lies there and computes the samples
 * from the signal. image() uses the same path but puts a wrapped ring back in time order.
 */
#include "standin/memory/PartitionMemory.h"

#include "shared/ByteOrder.h"
#include "standin/memory/InstrumentMemory.h"
#include "standin/instrument/InstrumentState.h"

#include <algorithm>

namespace standin {

namespace {

// Offsets inside the region: a trace header's offsets less 0x4000.
constexpr std::size_t kChannelsAt = 0x02C;
constexpr std::size_t kBaseAt = 0x194;
constexpr std::size_t kWrittenAt = 0x200;
// The sample counts here and at kLostAt are derived from A and B when the geometry is written;
// geometry() never reads them back.
constexpr std::size_t kSamplesAt = 0x206;
constexpr std::size_t kLostAt = 0x20C;
constexpr std::size_t kLengthAt = 0x22C;
constexpr std::size_t kWrapAt = 0x230;

// The partition the instrument records into now; the others hold earlier recordings.
constexpr int kRecordingPartition = 0;
// StatusBlock word of the sampling rate.
constexpr std::size_t kRateWord = 2;

constexpr std::size_t kSectorBytes = InstrumentMemory::kSectorSize;
constexpr std::uint64_t kSamplesPerSector = kSectorBytes / 2;

// Takes two bytes per sample and rounds down; a channel count of 0 counts as 1 to avoid dividing
// by zero. With 512-byte sectors, 3 sectors of 4 channels would give 1536 / 8 = 192.
std::uint32_t samplesPerChannel(std::uint64_t sectors, std::uint16_t channels)
{
    return static_cast<std::uint32_t>(sectors * kSectorBytes / (2u * std::max<std::uint16_t>(channels, 1)));
}

}  // namespace

std::optional<PartitionMemory::Geometry> PartitionMemory::geometry(InstrumentState& state, int partition)
{
    const std::vector<std::uint8_t>* region = InstrumentMemory::headerRegion(state, partition);
    if (!region)
        return std::nullopt;
    const std::uint8_t* bytes = region->data();
    // Read afresh on each call, so a change to the header fields shows in the next sectors served.
    return Geometry{shared::readW32(bytes + kBaseAt), shared::readW32(bytes + kWrittenAt),
                    shared::readW32(bytes + kLengthAt), shared::readW32(bytes + kWrapAt),
                    shared::readU16Le(bytes + kChannelsAt)};
}

bool PartitionMemory::setGeometry(InstrumentState& state, int partition, const Geometry& geometry)
{
    std::vector<std::uint8_t>* region = InstrumentMemory::headerRegion(state, partition);
    if (!region)
        return false;
    writeGeometry(*region, geometry);
    return true;
}

void PartitionMemory::writeGeometry(std::vector<std::uint8_t>& region, const Geometry& geometry)
{
    // The region must be at least 0x234 bytes long, since W takes four bytes at 0x230.
    std::uint8_t* bytes = region.data();
    shared::writeW32(bytes + kBaseAt, geometry.base);
    shared::writeW32(bytes + kWrittenAt, geometry.written);
    shared::writeW32(bytes + kLengthAt, geometry.length);
    shared::writeW32(bytes + kWrapAt, geometry.wrap);
    shared::writeU16Le(bytes + kChannelsAt, geometry.channels);
    // A keeps counting after the ring is full: A = 1000 with B = 800 gives 800 sectors held and
    // 200 overwritten; A = 500 gives 500 and 0.
    const std::uint32_t held = std::min(geometry.written, geometry.length);
    const std::uint32_t overwritten = geometry.written - held;
    shared::writeW32(bytes + kSamplesAt, samplesPerChannel(held, geometry.channels));
    shared::writeW32(bytes + kLostAt, samplesPerChannel(overwritten, geometry.channels));
}

std::vector<std::uint8_t> PartitionMemory::rangeSectors(InstrumentState& state, int partition, std::uint32_t start,
                                                        std::uint32_t count)
{
    const std::optional<Geometry> found = geometry(state, partition);
    if (!found)
        return {};
    const std::vector<std::uint8_t>& region = *InstrumentMemory::headerRegion(state, partition);
    // The recording being made, and those it kept, hold what the instrument samples; earlier
    // ones its own signal alone, whatever a test put on the stream since.
    const bool sampled = partition == kRecordingPartition || state.recording.keptSites.contains(partition);
    const Source source{partition, state.signal, sampled, state.statusWords[kRateWord]};
    // Zero-filled because putSector() leaves the zero sectors and the addresses beyond the ring
    // untouched.
    std::vector<std::uint8_t> sectors(std::size_t{count} * kSectorBytes, 0);
    for (std::uint32_t i = 0; i < count; ++i)
        putSector(region, *found, source, start + i, sectors.data() + std::size_t{i} * kSectorBytes);
    return sectors;
}

std::vector<std::uint8_t> PartitionMemory::image(InstrumentState& state, int partition)
{
    const std::optional<Geometry> found = geometry(state, partition);
    if (!found)
        return {};
    const Geometry& g = *found;
    const std::uint32_t ring = g.base + kZeroSectors;
    // Until A exceeds B the ring is already in time order, and the image stops at the last written
    // sector.
    if (g.written <= g.length)
        return rangeSectors(state, partition, 0, ring + g.written);
    std::vector<std::uint8_t> bytes = rangeSectors(state, partition, 0, ring);
    // W is limited to B so that B - W can't underflow. With B = 100 and W = 30, the 70 sectors
    // from ring sector 30 come first, then the 30 from ring sector 0.
    const std::uint32_t wrap = std::min(g.wrap, g.length);
    for (const auto& [first, count] : {std::pair{ring + wrap, g.length - wrap}, std::pair{ring, wrap}}) {
        const std::vector<std::uint8_t> part = rangeSectors(state, partition, first, count);
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

void PartitionMemory::putSector(const std::vector<std::uint8_t>& region, const Geometry& geometry, const Source& source,
                                std::uint32_t address, std::uint8_t* out)
{
    if (address < kZeroSectors)
        return;
    const std::uint64_t headerSector = address - kZeroSectors;
    if (headerSector < geometry.base) {
        const std::size_t offset = static_cast<std::size_t>(headerSector) * kSectorBytes;
        for (std::size_t i = 0; i < kSectorBytes; ++i) {
            // S may lie beyond the stored region; the bytes in between are filler that depends on
            // the partition and offset.
            out[i] = offset + i < region.size() ? region[offset + i]
                                                : InstrumentMemory::fillerByte(source.partition, offset + i);
        }
        return;
    }
    const std::uint64_t ringSector = headerSector - geometry.base;
    if (ringSector < geometry.length)
        putRingSector(geometry, static_cast<std::uint32_t>(ringSector), source, out);
}

void PartitionMemory::putRingSector(const Geometry& geometry, std::uint32_t ringSector, const Source& source,
                                    std::uint8_t* out)
{
    // The ring holds the recorded stream; once wrapped, its oldest sector sits at W.
    std::uint64_t streamSector = ringSector;
    // With A = 250, B = 100 and W = 50, ring sector 50 holds stream sector 150, the oldest, ring
    // sector 0 holds 200 and ring sector 49 holds 249, the newest. Adding B before subtracting W
    // keeps the sum from going negative, and B isn't 0 here because putSector() only passes ring
    // sectors below it.
    if (geometry.written > geometry.length) {
        const std::uint32_t wrap = std::min(geometry.wrap, geometry.length);
        streamSector = std::uint64_t{geometry.written - geometry.length}
            + (std::uint64_t{ringSector} + geometry.length - wrap) % geometry.length;
    }
    const std::uint64_t channels = std::max<std::uint16_t>(geometry.channels, 1);
    const std::uint64_t firstSample = streamSector * kSamplesPerSector;
    for (std::size_t i = 0; i < kSamplesPerSector; ++i) {
        // Counted from the stream's start, as a frame may straddle two sectors: with 3 channels,
        // sample 256 is channel 1 of frame 85.
        const std::uint64_t sample = firstSample + i;
        const auto frame = static_cast<std::uint32_t>(sample / channels);
        const auto channel = static_cast<int>(sample % channels);
        const std::uint16_t value = source.recording ? source.signal.sample(frame, channel, source.rate)
                                                      : source.signal.ownSample(frame, channel, source.rate);
        shared::writeU16Le(out + 2 * i, value);
    }
}

}  // namespace standin
