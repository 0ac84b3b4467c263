#pragma once

#include "plotter/objects/traces/AmplitudeMap.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace plotter {

// The smallest and largest sample of every block of a trace's ring and of every run of blocks
// (a min/max tree), kept up to date as samples are written. It answers, for any run of ring
// positions, the extremes of its samples and the first or last sample whose amplitude pixel
// differs from a given one, at a cost that grows with the logarithm of the run's length, so
// that a page is drawn per pixel column rather than per sample.
class TraceEnvelope {
public:
    struct Extremes {
        float smallest = 0.0f;
        float largest = 0.0f;
    };

    // An envelope of `capacity` zeroed samples; throws std::bad_alloc.
    void allocate(int32_t capacity);
    void release();
    // Ring positions [start, start + count) were written (wrapping at the end).
    void update(std::span<const float> ring, int32_t start, int32_t count);
    // Every sample of the ring was set.
    void rebuild(std::span<const float> ring);

    // False while any sample of the ring is NaN or infinite: pixels are then not monotonic.
    bool allFinite() const;
    // Bytes of the tree and the block counts.
    size_t heldBytes() const;
    // The extremes of ring positions [start, start + count), count >= 1, wrapping at the end.
    Extremes extremes(std::span<const float> ring, int32_t start, int32_t count) const;
    // Offset in [0, count) of the first (last) sample of the run whose pixel differs from
    // `pixel`; -1 when there is none.
    int32_t firstDiffering(std::span<const float> ring, int32_t start, int32_t count,
                           const AmplitudeMap& map, int32_t pixel) const;
    int32_t lastDiffering(std::span<const float> ring, int32_t start, int32_t count,
                          const AmplitudeMap& map, int32_t pixel) const;

private:
    static constexpr int32_t kBlock = 8;

    struct Span {
        int32_t begin;
        int32_t end;
    };

    // What a search for a differing sample looks for, and from which end of its run.
    struct Search {
        const AmplitudeMap& map;
        int32_t pixel;
        bool fromEnd;
    };

    int32_t splitAtEnd(int32_t start, int32_t count, Span (&parts)[2]) const;
    void refreshBlocks(std::span<const float> ring, int32_t firstBlock, int32_t lastBlock);
    Extremes extremesOf(std::span<const float> ring, Span span) const;
    Extremes treeExtremes(int32_t firstBlock, int32_t endBlock) const;
    int32_t differingIn(std::span<const float> ring, Span span, const Search& search) const;
    int32_t blockDiffering(int32_t node, Span nodeBlocks, Span blocks, const Search& search) const;
    bool differs(int32_t node, const Search& search) const;
    void joinChildren(int32_t node);

    int32_t capacity_ = 0;
    int32_t leaves_ = 0;
    int64_t nonFinite_ = 0;
    // How many NaN or infinite samples each block holds.
    std::vector<uint8_t> blockNonFinite_;
    // A binary tree over the blocks: node 1 is the root, block b is leaf leaves_ + b.
    std::vector<Extremes> nodes_;
};

}  // namespace plotter
