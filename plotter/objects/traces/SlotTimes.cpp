/*
 * Answers a slot's pixel from two sources: slots below a boundary are computed from the axis
 * origin and step, the rest come from a stored tail. Spreading can only move the boundary down; a
 * layout or reset puts it back at the count and empties the tail.
 */
#include "plotter/objects/traces/SlotTimes.h"

#include "plotter/raster/RasterOps.h"

#include <algorithm>

namespace plotter {

namespace {

// Spread pixels kept beyond this many go with the next layout rather than stay reserved.
constexpr size_t kKeptSpread = 4096;

}  // namespace

void SlotTimes::reset(size_t count) {
    geometry_ = Geometry{};
    count_ = count;
    firstSpread_ = count;
    std::vector<int32_t>().swap(spread_);
}

void SlotTimes::layOut(const Geometry& geometry) {
    geometry_ = geometry;
    firstSpread_ = count_;
    spread_.clear();
    if (spread_.capacity() > kKeptSpread) {
        std::vector<int32_t>().swap(spread_);
    }
}

std::span<int32_t> SlotTimes::spreadFrom(size_t first) {
    first = std::min(first, count_);
    // Growing keeps every pixel. With 10 slots and a tail from 7, asking for 5 computes slots 5
    // and 6 and copies the old three behind them, at offset 2.
    if (first < firstSpread_) {
        std::vector<int32_t> grown(count_ - first);
        for (size_t slot = first; slot < firstSpread_; ++slot) {
            grown[slot - first] = axisPixel(slot);
        }
        std::copy(spread_.begin(), spread_.end(), grown.begin() + static_cast<std::ptrdiff_t>(firstSpread_ - first));
        spread_.swap(grown);
        firstSpread_ = first;
    }
    // A first slot past the boundary gets just the end of the tail. The span dies when the tail is
    // next replaced or cleared.
    return std::span<int32_t>(spread_).subspan(first - firstSpread_);
}

int32_t SlotTimes::pixel(size_t slot) const {
    if (slot >= count_) {
        return 0;
    }
    return slot < firstSpread_ ? axisPixel(slot) : spread_[slot - firstSpread_];
}

size_t SlotTimes::heldBytes() const { return spread_.capacity() * sizeof(int32_t); }

int32_t SlotTimes::axisPixel(size_t slot) const {
    return raster::toPixel(geometry_.origin + static_cast<double>(slot) * geometry_.step);
}

}  // namespace plotter
