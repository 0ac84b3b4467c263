/*
 * Derives block, ring and page sizes from the rate, divisor and channel count, and leaves the
 * caller's geometry untouched on an error.
 */
#include "iozelvark/stream/BlockGeometry.h"

#include "iozelvark/protocol/ResultCode.h"

#include <algorithm>

namespace iozelvark {

namespace {

constexpr std::int32_t kMostChannels = 16;
constexpr std::int32_t kSamplesWithoutRate = 8;

}  // namespace

int BlockGeometry::compute(int divisor, std::int32_t rate, std::int32_t channels, BlockGeometry& out)
{
    if (divisor == 0)
        return protocol::kResultOutOfRange;
    if (channels <= 0 || channels > kMostChannels || rate == 0)
        return protocol::kResultWrongReply;
    BlockGeometry geometry;
    geometry.channels = channels;
    // Rate 16000, divisor 16 and 4 channels give 1000 samples a slot, 4000 words a block and 4
    // blocks in the ring.
    geometry.samplesPerSlot = rate / divisor;
    // A rate below the divisor divides to 0, which would make the block empty and the ring
    // division below divide by zero.
    if (geometry.samplesPerSlot == 0)
        geometry.samplesPerSlot = kSamplesWithoutRate;
    geometry.wordsPerBlock = geometry.samplesPerSlot * channels;
    geometry.ringWords = std::max(kRingWords, geometry.wordsPerBlock);
    geometry.blocksInRing = geometry.ringWords / geometry.wordsPerBlock;
    geometry.pageLength = std::max(kPageLength, geometry.samplesPerSlot);
    out = geometry;
    return protocol::kResultOk;
}

}  // namespace iozelvark
