/*
 * Summarises a ring of samples as a binary tree of block extremes and answers range queries from
 * it. Each write must be reported through update() or rebuild(), which reread the touched blocks
 * and then rejoin their ancestors up to the root. A query is cut into at most two straight runs by
 * splitAtEnd(); each run reads its loose samples from the ring and takes its whole blocks from the
 * tree. The ring is not held but passed in on each call, so tree and samples agree only if the
 * caller passes the ring that was last reported.
 */
#include "plotter/objects/traces/TraceEnvelope.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plotter {

namespace {

// Neutral start for a minimum and, negated, for a maximum: joining it with real extremes leaves
// them unchanged.
constexpr float kNoEnvelope = std::numeric_limits<float>::infinity();

bool isNonFinite(float v) { return !std::isfinite(v); }

}  // namespace

// Both vectors are built before any member changes, so a failed allocation leaves the envelope as
// it was. A capacity of 20 gives 3 blocks, the last of 4 samples, and 4 leaves: nodes 4 to 6 hold
// the blocks and node 7 is padding.
void TraceEnvelope::allocate(int32_t capacity) {
    const int32_t blocks = (std::max(0, capacity) + kBlock - 1) / kBlock;
    int32_t leaves = 1;
    while (leaves < blocks) {
        leaves *= 2;
    }
    std::vector<Extremes> nodes(static_cast<size_t>(2 * leaves), Extremes{kNoEnvelope, -kNoEnvelope});
    std::vector<uint8_t> blockNonFinite(static_cast<size_t>(blocks), 0);
    nodes_.swap(nodes);
    blockNonFinite_.swap(blockNonFinite);
    capacity_ = std::max(0, capacity);
    leaves_ = leaves;
    nonFinite_ = 0;
    if (blocks > 0) {
        // Real blocks start at zero to match a zeroed ring. Padding leaves keep the neutral
        // extremes, so they add nothing to their ancestors.
        std::fill_n(nodes_.begin() + leaves_, blocks, Extremes{});
        // Runs downwards because a parent can only be joined once both its children are final.
        for (int32_t node = leaves_ - 1; node >= 1; --node) {
            joinChildren(node);
        }
    }
}

void TraceEnvelope::release() {
    // Swapping with an empty temporary gives the memory back. The zero capacity set below makes
    // splitAtEnd() return no parts, so queries touch no node.
    std::vector<Extremes>().swap(nodes_);
    std::vector<uint8_t>().swap(blockNonFinite_);
    capacity_ = 0;
    leaves_ = 0;
    nonFinite_ = 0;
}

void TraceEnvelope::update(std::span<const float> ring, int32_t start, int32_t count) {
    Span parts[2];
    const int32_t n = splitAtEnd(start, count, parts);
    for (int32_t i = 0; i < n; ++i) {
        refreshBlocks(ring, parts[i].begin / kBlock, (parts[i].end - 1) / kBlock);
    }
}

void TraceEnvelope::rebuild(std::span<const float> ring) {
    update(ring, 0, capacity_);
}

// Counts the whole ring, so a NaN outside the run being drawn also makes this false until its
// position is overwritten.
bool TraceEnvelope::allFinite() const { return nonFinite_ == 0; }

size_t TraceEnvelope::heldBytes() const {
    return nodes_.capacity() * sizeof(Extremes) + blockNonFinite_.capacity() * sizeof(uint8_t);
}

// A run that passes the end of the ring is two spans of positions.
int32_t TraceEnvelope::splitAtEnd(int32_t start, int32_t count, Span (&parts)[2]) const {
    if (capacity_ == 0 || count <= 0) {
        return 0;
    }
    // One lap already covers every position, so a longer run is cut to it.
    count = std::min(count, capacity_);
    // start must already lie in 0..capacity_-1, as it is not wrapped here. With capacity 20, start
    // 15 and count 10 the parts are [15, 20) and [0, 5).
    const int32_t untilEnd = capacity_ - start;
    if (count <= untilEnd) {
        parts[0] = {start, start + count};
        return 1;
    }
    parts[0] = {start, capacity_};
    parts[1] = {0, count - untilEnd};
    return 2;
}

// The leaves and non-finite counts of blocks [firstBlock, lastBlock] from their samples, then
// the leaves' ancestors, one level at a time.
void TraceEnvelope::refreshBlocks(std::span<const float> ring, int32_t firstBlock, int32_t lastBlock) {
    // A touched block is reread whole, since the overwritten sample may have been its extreme.
    for (int32_t block = firstBlock; block <= lastBlock; ++block) {
        const auto begin = ring.begin() + static_cast<ptrdiff_t>(block) * kBlock;
        // The last block is shorter when the capacity is no multiple of kBlock.
        const auto end = ring.begin() + std::min<ptrdiff_t>(ptrdiff_t{block + 1} * kBlock, capacity_);
        const auto [low, high] = std::minmax_element(begin, end);
        nodes_[static_cast<size_t>(leaves_ + block)] = {*low, *high};
        uint8_t& stored = blockNonFinite_[static_cast<size_t>(block)];
        const auto nonFinite = static_cast<uint8_t>(std::count_if(begin, end, isNonFinite));
        // Only the change against the block's stored count is added, and it is negative when
        // non-finite samples were overwritten by finite ones.
        nonFinite_ += nonFinite - stored;
        stored = nonFinite;
    }
    // Halving both ends gives the parents' range: with 4 leaves, blocks 1 and 2 are nodes 5 and 6,
    // then nodes 2 and 3 are rejoined, then the root. With a single leaf the root is that leaf and
    // the loop does not run.
    for (int32_t from = (leaves_ + firstBlock) / 2, to = (leaves_ + lastBlock) / 2; from >= 1;
         from /= 2, to /= 2) {
        for (int32_t node = from; node <= to; ++node) {
            joinChildren(node);
        }
    }
}

TraceEnvelope::Extremes TraceEnvelope::extremes(std::span<const float> ring, int32_t start,
                                                int32_t count) const {
    // An empty run returns these values, with smallest above largest.
    Extremes result{kNoEnvelope, -kNoEnvelope};
    Span parts[2];
    const int32_t n = splitAtEnd(start, count, parts);
    for (int32_t i = 0; i < n; ++i) {
        const Extremes part = extremesOf(ring, parts[i]);
        result = {std::min(result.smallest, part.smallest), std::max(result.largest, part.largest)};
    }
    return result;
}

// Loose samples up to the first block boundary and after the last one; whole blocks between.
TraceEnvelope::Extremes TraceEnvelope::extremesOf(std::span<const float> ring, Span span) const {
    float low = kNoEnvelope;
    float high = -kNoEnvelope;
    const auto scan = [&](int32_t begin, int32_t end) {
        for (int32_t i = begin; i < end; ++i) {
            const float v = ring[static_cast<size_t>(i)];
            low = std::min(low, v);
            high = std::max(high, v);
        }
    };
    // For [5, 30) the samples 5 to 7 are scanned, blocks 1 and 2 come from the tree, and 24 to 29
    // are scanned. A short last block of the ring is read as loose samples too, because endBlock
    // rounds down.
    const int32_t headEnd = std::min(span.end, (span.begin + kBlock - 1) / kBlock * kBlock);
    scan(span.begin, headEnd);
    if (headEnd == span.end) {
        return {low, high};
    }
    const int32_t firstBlock = headEnd / kBlock;
    const int32_t endBlock = span.end / kBlock;
    if (firstBlock < endBlock) {
        const Extremes blocks = treeExtremes(firstBlock, endBlock);
        low = std::min(low, blocks.smallest);
        high = std::max(high, blocks.largest);
    }
    scan(std::max(headEnd, endBlock * kBlock), span.end);
    return {low, high};
}

// Bottom-up over the blocks [firstBlock, endBlock).
TraceEnvelope::Extremes TraceEnvelope::treeExtremes(int32_t firstBlock, int32_t endBlock) const {
    float low = kNoEnvelope;
    float high = -kNoEnvelope;
    // An odd l is a right child and an odd r ends just after a left child; their parents would
    // reach outside the range, so those nodes are taken alone before moving up. With 4 leaves,
    // blocks [1, 3) start at l = 5 and r = 7, take nodes 5 and 6, and stop.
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
    return {low, high};
}

int32_t TraceEnvelope::firstDiffering(std::span<const float> ring, int32_t start, int32_t count,
                                      const AmplitudeMap& map, int32_t pixel) const {
    Span parts[2];
    const int32_t n = splitAtEnd(start, count, parts);
    const Search search{map, pixel, false};
    int32_t before = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t found = differingIn(ring, parts[i], search);
        if (found >= 0) {
            // Turns a ring position into an offset in the run: with capacity 20, start 15 and
            // count 10, position 3 lies in the second part and gives 5 + 3 - 0 = 8.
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
    const Search search{map, pixel, true};
    // Counts down from the run's length, so that inside the loop it is the offset at which part i
    // begins.
    int32_t after = std::min(count, capacity_);
    for (int32_t i = n - 1; i >= 0; --i) {
        after -= parts[i].end - parts[i].begin;
        const int32_t found = differingIn(ring, parts[i], search);
        if (found >= 0) {
            return after + found - parts[i].begin;
        }
    }
    return -1;
}

// The ring position of the span's first (from its end: last) differing sample, or -1. The
// loose samples before the first block boundary and after the last one are read; the whole
// blocks between are searched in the tree, and only the block found is read.
int32_t TraceEnvelope::differingIn(std::span<const float> ring, Span span, const Search& search) const {
    const auto scan = [&](Span part) {
        for (int32_t k = 0; k < part.end - part.begin; ++k) {
            const int32_t i = search.fromEnd ? part.end - 1 - k : part.begin + k;
            if (search.map(ring[static_cast<size_t>(i)]) != search.pixel) {
                return i;
            }
        }
        return -1;
    };
    // The begin rounds up and the end rounds down, so only blocks lying wholly in the span are
    // left to the tree.
    const Span blocks{(span.begin + kBlock - 1) / kBlock, span.end / kBlock};
    if (blocks.begin >= blocks.end) {
        return scan(span);
    }
    const Span head{span.begin, blocks.begin * kBlock};
    const Span tail{blocks.end * kBlock, span.end};
    // The loose end nearest the search's start goes first and the other one last, so the first hit
    // is the answer.
    if (const int32_t found = scan(search.fromEnd ? tail : head); found >= 0) {
        return found;
    }
    const int32_t block = blockDiffering(1, {0, leaves_}, blocks, search);
    if (block >= 0) {
        // This scan finds a sample, because the extremes that singled out the block are themselves
        // samples of it.
        return scan({block * kBlock, (block + 1) * kBlock});
    }
    return scan(search.fromEnd ? head : tail);
}

// The first (from the end: last) of blocks [blocks.begin, blocks.end) under `node`, which
// spans `nodeBlocks`, that may hold a differing sample; -1 when none does. Descends only into
// nodes that overlap the blocks and may hold one.
int32_t TraceEnvelope::blockDiffering(int32_t node, Span nodeBlocks, Span blocks,
                                      const Search& search) const {
    if (nodeBlocks.end <= blocks.begin || nodeBlocks.begin >= blocks.end) {
        return -1;
    }
    const bool inside = blocks.begin <= nodeBlocks.begin && nodeBlocks.end <= blocks.end;
    // A node only partly inside is not tested, as its extremes may come from blocks outside the
    // range. A leaf that overlaps the range is wholly inside, so one that gets past this test does
    // differ.
    if (inside && !differs(node, search)) {
        return -1;
    }
    if (nodeBlocks.end - nodeBlocks.begin == 1) {
        return nodeBlocks.begin;
    }
    const int32_t middle = (nodeBlocks.begin + nodeBlocks.end) / 2;
    const auto child = [&](bool right) {
        return right ? blockDiffering(2 * node + 1, {middle, nodeBlocks.end}, blocks, search)
                     : blockDiffering(2 * node, {nodeBlocks.begin, middle}, blocks, search);
    };
    // The nearer half is searched first; the other is needed only when the nearer has no hit
    // within the range.
    const int32_t nearer = child(search.fromEnd);
    return nearer >= 0 ? nearer : child(!search.fromEnd);
}

// The pixels of a node's samples lie between those of its extremes.
bool TraceEnvelope::differs(int32_t node, const Search& search) const {
    const Extremes& extremes = nodes_[static_cast<size_t>(node)];
    return search.map(extremes.smallest) != search.pixel || search.map(extremes.largest) != search.pixel;
}

void TraceEnvelope::joinChildren(int32_t node) {
    const Extremes& left = nodes_[2 * static_cast<size_t>(node)];
    const Extremes& right = nodes_[2 * static_cast<size_t>(node) + 1];
    nodes_[static_cast<size_t>(node)] = {std::min(left.smallest, right.smallest),
                                         std::max(left.largest, right.largest)};
}

}  // namespace plotter
