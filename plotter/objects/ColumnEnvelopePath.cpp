/*
 * Turns a range of slots into a polyline and a list of one-pixel-wide rectangles, one pixel column
 * of the time axis at a time. build splits the range where the time pixel changes and hands each
 * column to addReduced, or to addExact when the column is at an end, short or refused. addReduced
 * makes all its checks before it writes, so after a refusal addExact starts from untouched output.
 * Points and runs are cleared at the start of build, while the column starts are kept from one
 * build to the next.
 */
#include "plotter/objects/ColumnEnvelopePath.h"

#include <algorithm>

namespace plotter {

namespace {

// Columns this short cost no more drawn point for point.
constexpr int32_t kShortColumn = 4;
// Samples next to a column's end read before its envelope is searched for a sample off the
// end's pixel: in most columns one of them already is.
constexpr int32_t kNearSamples = 8;

}  // namespace

ColumnEnvelopePath::Curve ColumnEnvelopePath::build(const Page& page, int32_t first, int32_t last,
                                                    int32_t start) {
    points_.clear();
    runs_.clear();
    const auto addColumn = [&](int32_t slot, int32_t end) {
        const Column column{timeAt(page, slot), position(page, start, slot - first), end - slot};
        const bool edge = slot == first || end == last;
        // addReduced is asked last because a true answer means it has already added the column.
        if (edge || column.count <= kShortColumn || !addReduced(page, column)) {
            addExact(page, column);
        }
    };
    if (page.axis) {
        const std::vector<int32_t>& starts = columnStarts(page);
        // The range may begin inside a column. With starts 0, 5, 10 and first 7, next points at
        // 10, so the first column is slots 7 to 9.
        auto next = std::upper_bound(starts.begin(), starts.end(), first);
        for (int32_t slot = first; slot < last; ++next) {
            const int32_t end = next == starts.end() ? last : std::min(last, *next);
            addColumn(slot, end);
            slot = end;
        }
        return {points_, runs_};
    }
    int32_t width = 1;
    for (int32_t slot = first; slot < last;) {
        const int32_t end = columnEnd(page, slot, last, width);
        width = end - slot;
        addColumn(slot, end);
        slot = end;
    }
    return {points_, runs_};
}

// Made again only when the axis or the number of slots changed.
const std::vector<int32_t>& ColumnEnvelopePath::columnStarts(const Page& page) {
    const auto count = static_cast<int32_t>(page.slotPoints.size());
    // Only build calls this, and only with an axis set, so the starts depend on nothing but the
    // axis and the slot count. New samples in the ring leave them valid.
    if (startsAxis_ == page.axis && startsSlotCount_ == count) {
        return columnStarts_;
    }
    columnStarts_.clear();
    int32_t width = 1;
    for (int32_t slot = 0; slot < count;) {
        columnStarts_.push_back(slot);
        const int32_t end = columnEnd(page, slot, count, width);
        width = end - slot;
        slot = end;
    }
    startsAxis_ = page.axis;
    startsSlotCount_ = count;
    return columnStarts_;
}

// The time pixels of the slots never go back, so a column's slots are consecutive. Columns
// differ in width by one slot at most, so the width of the one before is tried first; failing
// that, gallop, then halve.
int32_t ColumnEnvelopePath::columnEnd(const Page& page, int32_t slot, int32_t last, int32_t guess) const {
    const int32_t time = timeAt(page, slot);
    const auto sameColumn = [&](int32_t s) { return timeAt(page, s) == time; };
    const auto endsAt = [&](int32_t end) {
        // Since time pixels never go back, checking the slots on both sides of end is enough. The
        // test for last comes before the read of slot end, which would otherwise lie past the
        // range.
        return end > slot && end <= last && sameColumn(end - 1) && (end == last || !sameColumn(end));
    };
    for (const int32_t end : {slot + guess, slot + guess + 1, slot + guess - 1}) {
        if (endsAt(end)) {
            return end;
        }
    }
    // inside stays a slot of the column and outside one past it, or last, which is never read.
    // From slot 0 in a column of 12 with last far off, inside goes 0, 1, 3, 7 and slot 15 fails;
    // halving then tries 11, 13 and 12 and returns 12.
    int32_t inside = slot;
    int32_t step = 1;
    while (inside + step < last && sameColumn(inside + step)) {
        inside += step;
        step *= 2;
    }
    int32_t outside = std::min(last, inside + step);
    while (outside - inside > 1) {
        const int32_t middle = inside + (outside - inside) / 2;
        (sameColumn(middle) ? inside : outside) = middle;
    }
    return outside;
}

void ColumnEnvelopePath::addExact(const Page& page, const Column& column) {
    for (int32_t i = 0; i < column.count; ++i) {
        add(page, column.time, page.map(page.ring[static_cast<size_t>(position(page, column.start, i))]),
            false);
    }
}

bool ColumnEnvelopePath::addReduced(const Page& page, const Column& column) {
    const auto& ring = page.ring;
    const auto& envelope = page.envelope;
    const auto pixelAt = [&](int32_t offset) {
        return page.map(ring[static_cast<size_t>(position(page, column.start, offset))]);
    };
    const int32_t last = column.count - 1;
    const int32_t a0 = pixelAt(0);
    const int32_t ak = pixelAt(last);
    // Offsets, from the column's start, of the first sample off the first pixel and the last
    // sample off the last pixel. If the first exists, so does the second: either ak equals a0, or
    // the first sample itself is off ak.
    const int32_t firstOff = offPixel(page, column, a0, false);
    const int32_t lastOff = offPixel(page, column, ak, true);
    const auto inBand = [&](int32_t low, int32_t high) { return low >= page.bandLow && high <= page.bandHigh; };
    const auto put = [&](int32_t amplitude) { add(page, column.time, amplitude, true); };
    // Pixels 5 5 5 9 9 give firstOff 3 and lastOff 2: one jump, which the two end points draw by
    // themselves. A column all on one pixel gives a negative firstOff, and its two equal points
    // merge.
    if (firstOff < 0 || firstOff > lastOff) {
        // No move, or a single one.
        if (!inBand(std::min(a0, ak), std::max(a0, ak))) {
            return false;
        }
        put(a0);
        put(ak);
        return true;
    }
    const int32_t firstStep = pixelAt(firstOff) > a0 ? 1 : -1;
    const int32_t lastStep = ak > pixelAt(lastOff) ? 1 : -1;
    // Samples outside this span sit on a0 or ak, so the span and the two ends hold every extreme.
    const TraceEnvelope::Extremes between =
        envelope.extremes(ring, position(page, column.start, firstOff), lastOff - firstOff + 1);
    const int32_t one = page.map(between.smallest);
    const int32_t other = page.map(between.largest);
    // The map may reverse the order, so both mapped extremes enter min and max. The steps add the
    // pixels that the first and last moves cross next to a0 and ak: 10 20 15 20 20 has extremes 15
    // and 20 between, but its run is 11 to 20.
    const int32_t runLow = std::min({one, other, a0 + firstStep, ak - lastStep});
    const int32_t runHigh = std::max({one, other, a0 + firstStep, ak - lastStep});
    if (!inBand(std::min({runLow, a0, ak}), std::max({runHigh, a0, ak}))) {
        return false;
    }
    addRun(page, column.time, runLow, runHigh);
    const int32_t direction = (ak > a0) - (ak < a0);
    put(a0);
    // The curve must enter ak from the side the samples did. Pixels 10 8 8 14 12 end going down
    // although 12 is above 10, so the points are 10, 13, 12. With equal ends direction is 0 and
    // the extra point is always put, which also keeps the ends from merging.
    if (lastStep != direction) {
        put(ak - lastStep);
    }
    put(ak);
    return true;
}

int32_t ColumnEnvelopePath::offPixel(const Page& page, const Column& column, int32_t pixel, bool fromEnd) {
    const int32_t near = std::min(kNearSamples, column.count);
    // k starts at 1 because the end's own sample defines the pixel. In a column of 20 read from
    // the end, offsets 18 down to 12 are tried before the envelope is.
    for (int32_t k = 1; k < near; ++k) {
        const int32_t offset = fromEnd ? column.count - 1 - k : k;
        if (page.map(page.ring[static_cast<size_t>(position(page, column.start, offset))]) != pixel) {
            return offset;
        }
    }
    const auto& envelope = page.envelope;
    return fromEnd ? envelope.lastDiffering(page.ring, column.start, column.count, page.map, pixel)
                   : envelope.firstDiffering(page.ring, column.start, column.count, page.map, pixel);
}

void ColumnEnvelopePath::addRun(const Page& page, int32_t time, int32_t low, int32_t high) {
    // Both ends are included: 8 to 14 is 7 pixels.
    const int32_t length = high - low + 1;
    runs_.push_back(page.timeAlongX ? QRect(time, low, 1, length) : QRect(low, time, length, 1));
}

void ColumnEnvelopePath::add(const Page& page, int32_t time, int32_t amplitude, bool merge) {
    const QPoint p = page.timeAlongX ? QPoint(time, amplitude) : QPoint(amplitude, time);
    if (!merge || points_.empty() || points_.back() != p) {
        points_.push_back(p);
    }
}

int32_t ColumnEnvelopePath::timeAt(const Page& page, int32_t slot) {
    if (page.axis) {
        return page.axis->pixel(static_cast<size_t>(slot));
    }
    const QPoint p = page.slotPoints[static_cast<size_t>(slot)];
    return page.timeAlongX ? p.x() : p.y();
}

// start and offset both lie within the ring.
int32_t ColumnEnvelopePath::position(const Page& page, int32_t start, int32_t offset) {
    const auto capacity = static_cast<int64_t>(page.ring.size());
    // The sum is below twice the capacity, so one subtraction wraps it: with 1000 samples, start
    // 990 and offset 15 give 5. It is taken in 64 bits because two large positions could overflow
    // 32.
    const int64_t position = int64_t{start} + offset;
    return static_cast<int32_t>(position >= capacity ? position - capacity : position);
}

}  // namespace plotter
