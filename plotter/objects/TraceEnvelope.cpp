/*
 * Keeps the smallest and largest sample of each block of a ring buffer in a binary tree, so that
 * the extremes of a run, or its first or last sample that maps to another pixel, are found without
 * reading every sample. The samples stay with the caller, who passes the ring to each call.
 * allocate() comes first; after that an overwrite needs forget() before it and update() after it,
 * or a rebuild(). Queries cut the run at the ring's end, read the loose samples at either end
 * directly and take whole blocks from the tree.
 */
#include "plotter/objects/TraceEnvelope.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plotter {

namespace {

// As a smallest value +infinity, and as a largest value -infinity, never wins a comparison, so a
// node holding this pair leaves its sibling's extremes unchanged when the two are joined.
constexpr float kNone = std::numeric_limits<float>::infinity();

int64_t countNonFinite(const float* begin, const float* end) {
    return std::count_if(begin, end, [](float v) { return !std::isfinite(v); });
}

}  // namespace

// The tree is an array with the root at 1, the children of node n at 2n and 2n + 1, and the leaves
// from leaves_ on. The leaf count is rounded up to a power of two so that all leaves sit on one
// level: 5 blocks get 8 leaves and 16 nodes.
void TraceEnvelope::allocate(int32_t capacity) {
    const int32_t blocks = (std::max(0, capacity) + kBlock - 1) / kBlock;
    int32_t leaves = 1;
    while (leaves < blocks) {
        leaves *= 2;
    }
    // Built aside and swapped in, so that a failed allocation leaves the old tree and its sizes
    // intact.
    std::vector<Extremes> nodes(static_cast<size_t>(2 * leaves), Extremes{kNone, -kNone});
    nodes_.swap(nodes);
    capacity_ = std::max(0, capacity);
    leaves_ = leaves;
    nonFinite_ = 0;
    if (blocks > 0) {
        // Leaves that have a block start from default extremes; the spare ones keep the empty
        // pair. Parents are then joined from the highest index down, so both children are ready
        // before their parent.
        std::fill_n(nodes_.begin() + leaves_, blocks, Extremes{});
        for (int32_t node = leaves_ - 1; node >= 1; --node) {
            joinChildren(node);
        }
    }
}

void TraceEnvelope::release() {
    // Swapping with an empty vector gives the memory back, which clear() need not do. With
    // capacity_ at 0, splitAtEnd() yields no spans, so later updates and queries touch nothing.
    std::vector<Extremes>().swap(nodes_);
    capacity_ = 0;
    leaves_ = 0;
    nonFinite_ = 0;
}

// Must run while the ring still holds the old samples, over the same run that update() gets after
// the write. Otherwise nonFinite_ keeps counting samples that are gone. The tree itself is left
// alone here.
void TraceEnvelope::forget(std::span<const float> ring, int32_t start, int32_t count) {
    Span parts[2];
    const int32_t n = splitAtEnd(start, count, parts);
    for (int32_t i = 0; i < n; ++i) {
        nonFinite_ -= countNonFinite(ring.data() + parts[i].begin, ring.data() + parts[i].end);
    }
}

void TraceEnvelope::update(std::span<const float> ring, int32_t start, int32_t count) {
    Span parts[2];
    const int32_t n = splitAtEnd(start, count, parts);
    for (int32_t i = 0; i < n; ++i) {
        nonFinite_ += countNonFinite(ring.data() + parts[i].begin, ring.data() + parts[i].end);
        // Every block the run touches is recomputed whole, neighbouring samples included, because
        // an overwritten sample may have been the block's extreme. The end is exclusive, hence the
        // - 1 for the last block.
        refreshBlocks(ring, parts[i].begin / kBlock, (parts[i].end - 1) / kBlock);
    }
}

void TraceEnvelope::rebuild(std::span<const float> ring) {
    // Counting restarts from zero, so no forget() is needed before a rebuild.
    nonFinite_ = 0;
    update(ring, 0, capacity_);
}

// NaN and both infinities count as not finite. The answer is only as good as the pairing of
// forget() and update().
bool TraceEnvelope::allFinite() const { return nonFinite_ == 0; }

// A run that passes the end of the ring is two spans of positions.
int32_t TraceEnvelope::splitAtEnd(int32_t start, int32_t count, Span (&parts)[2]) const {
    if (capacity_ == 0 || count <= 0) {
        return 0;
    }
    // A run longer than the ring is cut to one full turn, so no position is visited twice. With
    // capacity 100, start 90 and count 25 the spans are [90, 100) and [0, 15). start must be a
    // position inside the ring.
    count = std::min(count, capacity_);
    const int32_t untilEnd = capacity_ - start;
    if (count <= untilEnd) {
        parts[0] = {start, start + count};
        return 1;
    }
    parts[0] = {start, capacity_};
    parts[1] = {0, count - untilEnd};
    return 2;
}

// The leaves of blocks [firstBlock, lastBlock] from their samples, then their ancestors, one
// level at a time.
void TraceEnvelope::refreshBlocks(std::span<const float> ring, int32_t firstBlock, int32_t lastBlock) {
    for (int32_t block = firstBlock; block <= lastBlock; ++block) {
        const auto begin = ring.begin() + static_cast<ptrdiff_t>(block) * kBlock;
        // The last block may be short, so its end is cut to the capacity.
        const auto end = ring.begin() + std::min<ptrdiff_t>(ptrdiff_t{block + 1} * kBlock, capacity_);
        const auto [low, high] = std::minmax_element(begin, end);
        nodes_[static_cast<size_t>(leaves_ + block)] = {*low, *high};
    }
    // Both ends halve together and reach the root at the same time. With 8 leaves, blocks 2 to 5
    // are leaves 10 to 13, followed by nodes 5 to 6, 2 to 3 and 1. With a single leaf, that leaf
    // is the root and the loop does not run.
    for (int32_t from = (leaves_ + firstBlock) / 2, to = (leaves_ + lastBlock) / 2; from >= 1;
         from /= 2, to /= 2) {
        for (int32_t node = from; node <= to; ++node) {
            joinChildren(node);
        }
    }
}

TraceEnvelope::Extremes TraceEnvelope::extremes(std::span<const float> ring, int32_t start,
                                                int32_t count) const {
    Extremes result;
    // Until the first sample is taken, result holds only its defaults, which must not take part in
    // the comparison. An empty run returns those defaults.
    bool any = false;
    Span parts[2];
    const int32_t n = splitAtEnd(start, count, parts);
    for (int32_t i = 0; i < n; ++i) {
        extremesOf(ring, parts[i], result, any);
    }
    return result;
}

// Loose samples up to the first block boundary and after the last one; whole blocks between.
void TraceEnvelope::extremesOf(std::span<const float> ring, Span span, Extremes& into, bool& any) const {
    const auto take = [&](float low, float high) {
        into.smallest = any ? std::min(into.smallest, low) : low;
        into.largest = any ? std::max(into.largest, high) : high;
        any = true;
    };
    // The start is rounded up to a block boundary but not past the span's end. If kBlock were 16,
    // the span [10, 50) would read 10 to 15 singly, take blocks 1 and 2 from the tree, and read 48
    // and 49 singly.
    const int32_t headEnd = std::min(span.end, (span.begin + kBlock - 1) / kBlock * kBlock);
    for (int32_t i = span.begin; i < headEnd; ++i) {
        take(ring[static_cast<size_t>(i)], ring[static_cast<size_t>(i)]);
    }
    if (headEnd == span.end) {
        return;
    }
    const int32_t firstBlock = headEnd / kBlock;
    const int32_t endBlock = span.end / kBlock;
    if (firstBlock < endBlock) {
        Extremes blocks;
        bool anyBlock = false;
        treeExtremes(firstBlock, endBlock, blocks, anyBlock);
        if (anyBlock) {
            take(blocks.smallest, blocks.largest);
        }
    }
    for (int32_t i = std::max(headEnd, endBlock * kBlock); i < span.end; ++i) {
        take(ring[static_cast<size_t>(i)], ring[static_cast<size_t>(i)]);
    }
}

// Bottom-up over the blocks [firstBlock, endBlock).
void TraceEnvelope::treeExtremes(int32_t firstBlock, int32_t endBlock, Extremes& into, bool& any) const {
    float low = kNone;
    float high = -kNone;
    // An odd l is a right child whose parent also covers a block before the range, so the node is
    // taken by itself and l steps past it; an odd r does the same from the other side. With 8
    // leaves, blocks [1, 6) are covered by nodes 9, 5 and 6.
    for (int32_t l = firstBlock + leaves_, r = endBlock + leaves_; l < r; l /= 2, r /= 2) {
        if (l & 1) {
            const Extremes& node = nodes_[static_cast<size_t>(l++)];
            low = std::min(low, node.smallest);
            high = std::max(high, node.largest);
        }
        if (r & 1) {
            const Extremes& node = nodes_[static_cast<size_t>(--r)];
            low = std::min(low, node.smallest);
            high = std::max(high, node.largest);
        }
    }
    into = {low, high};
    any = true;
}

// The result counts samples from start, not ring positions, and is -1 when the whole run maps to
// pixel. With capacity 100 and start 90, a find at position 4 after the wrap returns 10 + 4 = 14.
int32_t TraceEnvelope::firstDiffering(std::span<const float> ring, int32_t start, int32_t count,
                                      const AmplitudeMap& map, int32_t pixel) const {
    Span parts[2];
    const int32_t n = splitAtEnd(start, count, parts);
    int32_t before = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t found = firstIn(ring, parts[i], map, pixel);
        if (found >= 0) {
            return before + found - parts[i].begin;
        }
        before += parts[i].end - parts[i].begin;
    }
    return -1;
}

int32_t TraceEnvelope::lastDiffering(std::span<const float> ring, int32_t start, int32_t count,
                                     const AmplitudeMap& map, int32_t pixel) const {
    Span parts[2];
    const int32_t n = splitAtEnd(start, count, parts);
    int32_t after = 0;
    // Starts as the length of the whole run; taking off each span's length before searching it
    // leaves the number of samples that precede the span. The later span is searched first.
    for (int32_t i = n - 1; i >= 0; --i) {
        after += parts[i].end - parts[i].begin;
    }
    for (int32_t i = n - 1; i >= 0; --i) {
        const int32_t length = parts[i].end - parts[i].begin;
        after -= length;
        const int32_t found = lastIn(ring, parts[i], map, pixel);
        if (found >= 0) {
            return after + found - parts[i].begin;
        }
    }
    return -1;
}

int32_t TraceEnvelope::firstIn(std::span<const float> ring, Span span, const AmplitudeMap& map,
                               int32_t pixel) const {
    const auto scan = [&](int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i) {
            if (map(ring[static_cast<size_t>(i)]) != pixel) {
                return i;
            }
        }
        return -1;
    };
    const int32_t headEnd = std::min(span.end, (span.begin + kBlock - 1) / kBlock * kBlock);
    if (const int32_t found = scan(span.begin, headEnd); found >= 0 || headEnd == span.end) {
        return found;
    }
    const int32_t endBlock = span.end / kBlock;
    // The tree only names the block; the scan that follows finds the sample in it. This relies on
    // the tree being up to date with the ring. When there is no whole block, the range is empty
    // and the result is -1.
    const int32_t block = firstBlockDiffering(1, 0, leaves_, headEnd / kBlock, endBlock, map, pixel);
    if (block >= 0) {
        return scan(block * kBlock, (block + 1) * kBlock);
    }
    return scan(std::max(headEnd, endBlock * kBlock), span.end);
}

int32_t TraceEnvelope::lastIn(std::span<const float> ring, Span span, const AmplitudeMap& map,
                              int32_t pixel) const {
    const auto scan = [&](int32_t from, int32_t to) {
        for (int32_t i = to - 1; i >= from; --i) {
            if (map(ring[static_cast<size_t>(i)]) != pixel) {
                return i;
            }
        }
        return -1;
    };
    // Mirror image of firstIn(): the loose samples at the end come first, then the whole blocks
    // from the last to the first, then the loose samples at the beginning.
    const int32_t tailBegin = std::max(span.begin, span.end / kBlock * kBlock);
    if (const int32_t found = scan(tailBegin, span.end); found >= 0 || tailBegin == span.begin) {
        return found;
    }
    const int32_t firstBlock = (span.begin + kBlock - 1) / kBlock;
    const int32_t block = lastBlockDiffering(1, 0, leaves_, firstBlock, tailBegin / kBlock, map, pixel);
    if (block >= 0) {
        return scan(block * kBlock, (block + 1) * kBlock);
    }
    return scan(span.begin, std::min(tailBegin, firstBlock * kBlock));
}

// Descends only into nodes that overlap blocks [from, to) and may hold a differing sample.
int32_t TraceEnvelope::firstBlockDiffering(int32_t node, int32_t nodeBegin, int32_t nodeEnd, int32_t from,
                                           int32_t to, const AmplitudeMap& map, int32_t pixel) const {
    if (nodeEnd <= from || nodeBegin >= to) {
        return -1;
    }
    const bool inside = from <= nodeBegin && nodeEnd <= to;
    if (inside && !differs(node, map, pixel)) {
        return -1;
    }
    // A leaf that overlaps the range lies wholly inside it, so it has already passed the test
    // above and does hold a differing sample.
    if (nodeEnd - nodeBegin == 1) {
        return nodeBegin;
    }
    const int32_t middle = (nodeBegin + nodeEnd) / 2;
    const int32_t left = firstBlockDiffering(2 * node, nodeBegin, middle, from, to, map, pixel);
    // The right half is visited only if the left has no match, which makes the result the lowest
    // block.
    return left >= 0 ? left : firstBlockDiffering(2 * node + 1, middle, nodeEnd, from, to, map, pixel);
}

int32_t TraceEnvelope::lastBlockDiffering(int32_t node, int32_t nodeBegin, int32_t nodeEnd, int32_t from,
                                          int32_t to, const AmplitudeMap& map, int32_t pixel) const {
    if (nodeEnd <= from || nodeBegin >= to) {
        return -1;
    }
    const bool inside = from <= nodeBegin && nodeEnd <= to;
    if (inside && !differs(node, map, pixel)) {
        return -1;
    }
    if (nodeEnd - nodeBegin == 1) {
        return nodeBegin;
    }
    const int32_t middle = (nodeBegin + nodeEnd) / 2;
    // Right before left, so that the highest matching block is returned.
    const int32_t right = lastBlockDiffering(2 * node + 1, middle, nodeEnd, from, to, map, pixel);
    return right >= 0 ? right : lastBlockDiffering(2 * node, nodeBegin, middle, from, to, map, pixel);
}

// The pixels of a node's samples lie between those of its extremes.
bool TraceEnvelope::differs(int32_t node, const AmplitudeMap& map, int32_t pixel) const {
    const Extremes& extremes = nodes_[static_cast<size_t>(node)];
    return map(extremes.smallest) != pixel || map(extremes.largest) != pixel;
}

void TraceEnvelope::joinChildren(int32_t node) {
    // Both children must be current, which is why callers work from the leaves towards the root.
    const Extremes& left = nodes_[2 * static_cast<size_t>(node)];
    const Extremes& right = nodes_[2 * static_cast<size_t>(node) + 1];
    nodes_[static_cast<size_t>(node)] = {std::min(left.smallest, right.smallest),
                                         std::max(left.largest, right.largest)};
}

}  // namespace plotter
