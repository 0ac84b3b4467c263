/*
 * Pure arithmetic on the raw fields of a header image, giving byte offsets and times without
 * keeping state.
 */
#include "iozelvark/link/HeaderMeasures.h"

namespace iozelvark {

namespace {

constexpr std::uint64_t kHeaderRegionSectors = 32;

}  // namespace

std::uint64_t HeaderMeasures::dataOffset(const protocol::HeaderImage& header)
{
    return (std::uint64_t{header.polyDataSector()} + kHeaderRegionSectors) * protocol::kSectorSize;
}

std::int32_t HeaderMeasures::granularitySeconds(const protocol::HeaderImage& header)
{
    // Widened to 64 bits before multiplying, and a zero product is caught before it becomes the
    // divisor. At 128 Hz with 3 channels this is 768 bytes a second, so 18 sectors last 9216 / 768
    // = 12 seconds.
    const std::uint64_t bytesPerSecond = std::uint64_t{header.rate()} * header.channels() * 2;
    if (bytesPerSecond == 0 || header.blockSize() == 0)
        return kDefaultGranularitySeconds;
    const std::uint64_t seconds = std::uint64_t{header.blockSize()} * protocol::kSectorSize / bytesPerSecond;
    return seconds == 0 ? kDefaultGranularitySeconds : static_cast<std::int32_t>(seconds);
}

double HeaderMeasures::lostTime(const protocol::HeaderImage& header, std::int32_t rate)
{
    return rate > 0 ? static_cast<double>(header.lostSamples()) / rate : 0.0;
}

}  // namespace iozelvark
