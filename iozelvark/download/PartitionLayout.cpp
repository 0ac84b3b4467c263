/*
 * Turns the five header values of a partition into the ranges to request, the bytes to leave out
 * and the counts to write back. It does arithmetic only, and the byte totals are widened to 64
 * bits before multiplying.
 */
#include "iozelvark/download/PartitionLayout.h"

#include "iozelvark/protocol/HeaderImage.h"

#include <algorithm>

namespace iozelvark {

PartitionLayout::PartitionLayout(const Fields& fields) : fields_(fields)
{
    // A wrap sector past the ring's end would make the older part's length run backwards.
    fields_.wrap = std::min(fields_.wrap, fields_.capacity);
}

PartitionLayout PartitionLayout::of(const protocol::HeaderImage& header)
{
    return PartitionLayout(Fields{header.polyDataSector(), header.sectorsWritten(), header.ringCapacity(),
                                  header.wrapSector(), header.channels()});
}

std::uint64_t PartitionLayout::totalBytes() const
{
    const std::uint64_t sectors = std::uint64_t{std::min(fields_.written, fields_.capacity)} + headerSectors();
    return sectors * kSectorBytes;
}

std::vector<RangeRequest> PartitionLayout::requests() const
{
    if (!wrapped())
        return {{0, headerSectors() + fields_.written, 0}};
    // With S = 4, A = 13, B = 10, W = 3 and 5 channels, the header is {0, 36}, the older part {39,
    // 7} with 4 bytes skipped, and the newer part {36, 3}. If W equals B the older part is empty
    // and the newer one takes the skip.
    std::vector<RangeRequest> ranges{{0, headerSectors(), 0}};
    const RangeRequest older{headerSectors() + fields_.wrap, fields_.capacity - fields_.wrap, 0};
    const RangeRequest newer{headerSectors(), fields_.wrap, 0};
    for (const RangeRequest& range : {older, newer}) {
        if (range.length != 0)
            ranges.push_back(range);
    }
    // The first data range begins at the ring's oldest byte.
    if (ranges.size() > 1)
        ranges[1].skipBytes = leadingSkip();
    return ranges;
}

std::uint64_t PartitionLayout::overwrittenBytes() const
{
    // Needs A to be at least B, since the subtraction is unsigned.
    return (std::uint64_t{fields_.written} - fields_.capacity) * kSectorBytes;
}

std::uint32_t PartitionLayout::leadingSkip() const
{
    if (frameBytes() == 0)
        return 0;
    // In that example 3 * 512 = 1,536 bytes are overwritten, which ends 6 bytes into a 10-byte
    // frame, so the remaining 4 are skipped.
    const auto cut = static_cast<std::uint32_t>(overwrittenBytes() % frameBytes());
    return cut == 0 ? 0 : frameBytes() - cut;
}

std::uint64_t PartitionLayout::framesHeld() const
{
    if (frameBytes() == 0)
        return 0;
    const std::uint64_t ringBytes = std::uint64_t{fields_.capacity} * kSectorBytes;
    // There, (5,120 - 4) / 10 gives 511 whole frames.
    return (ringBytes - leadingSkip()) / frameBytes();
}

std::uint64_t PartitionLayout::lostFrames() const
{
    if (frameBytes() == 0)
        return 0;
    // Rounds up, so the cut frame counts as lost: 1,545 / 10 gives 154.
    return (overwrittenBytes() + frameBytes() - 1) / frameBytes();
}

void PartitionLayout::patch(protocol::HeaderImage& header) const
{
    patchCut(header, framesHeld());
}

std::uint64_t PartitionLayout::framesIn(std::uint64_t fileBytes) const
{
    // A file that ends within the header sectors holds no frames, and the subtraction below would
    // wrap.
    if (frameBytes() == 0 || fileBytes <= dataOffset())
        return 0;
    return (fileBytes - dataOffset()) / frameBytes();
}

// The copy holds its frames in time order from the oldest kept, so a wrapped ring's copy no
// longer wraps.
void PartitionLayout::patchCut(protocol::HeaderImage& header, std::uint64_t framesCopied) const
{
    header.setSamplesPerChannel(static_cast<std::uint32_t>(framesCopied));
    if (!wrapped())
        return;
    header.setWrapSector(fields_.capacity);
    header.setLostSamples(static_cast<std::uint32_t>(lostFrames()));
}

}  // namespace iozelvark
