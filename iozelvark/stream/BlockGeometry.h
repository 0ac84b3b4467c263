#pragma once

#include <cstdint>

namespace iozelvark {

// The shape of the stream at one rate and channel count: a block is a sixteenth of a second of
// interleaved frames. The ring and the pages grow past their usual sizes only when one block or
// one slot would not fit them.
struct BlockGeometry {
    static constexpr std::int32_t kRingWords = 16384;
    static constexpr std::int32_t kPageLength = 1024;
    static constexpr std::int32_t kSlotsPerSecond = 16;

    // 6 for a divisor of 0, 35 for a channel count or rate that cannot stream, else 0.
    static int compute(int divisor, std::int32_t rate, std::int32_t channels, BlockGeometry& out);

    std::int32_t channels = 1;
    std::int32_t samplesPerSlot = 1;
    std::int32_t wordsPerBlock = 1;
    std::int32_t ringWords = kRingWords;
    std::int32_t blocksInRing = kRingWords;
    std::int32_t pageLength = kPageLength;

    std::int32_t bytesPerBlock() const { return wordsPerBlock * 2; }
};

}  // namespace iozelvark
