#include "plotter/objects/ColumnEnvelopePath.h"

#include <algorithm>

namespace plotter {

namespace {

// Columns this short cost no more drawn point for point.
constexpr int32_t kShortColumn = 4;

}  // namespace

const std::vector<QPoint>& ColumnEnvelopePath::build(const Page& page, int32_t first, int32_t last,
                                                     int32_t start) {
    points_.clear();
    int32_t width = 1;
    for (int32_t slot = first; slot < last;) {
        const int32_t end = columnEnd(page, slot, last, width);
        width = end - slot;
        const Column column{timeAt(page, slot),
                            position(page, start, slot - first), end - slot};
        const bool edge = slot == first || end == last;
        if (edge || column.count <= kShortColumn || !addReduced(page, column)) {
            addExact(page, column);
        }
        slot = end;
    }
    return points_;
}

// The time pixels of the slots never go back, so a column's slots are consecutive. Columns
// differ in width by one slot at most, so the width of the one before is tried first; failing
// that, gallop, then halve.
int32_t ColumnEnvelopePath::columnEnd(const Page& page, int32_t slot, int32_t last, int32_t guess) const {
    const int32_t time = timeAt(page, slot);
    const auto sameColumn = [&](int32_t s) { return timeAt(page, s) == time; };
    const auto endsAt = [&](int32_t end) {
        return end > slot && end <= last && sameColumn(end - 1) && (end == last || !sameColumn(end));
    };
    for (const int32_t end : {slot + guess, slot + guess + 1, slot + guess - 1}) {
        if (endsAt(end)) {
            return end;
        }
    }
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
    const TraceEnvelope::Extremes extremes = envelope.extremes(ring, column.start, column.count);
    const int32_t one = page.map(extremes.smallest);
    const int32_t other = page.map(extremes.largest);
    const int32_t low = std::min(one, other);
    const int32_t high = std::max(one, other);
    if (low < page.bandLow || high > page.bandHigh) {
        return false;
    }
    const int32_t a0 = pixelAt(0);
    const int32_t ak = pixelAt(column.count - 1);
    const auto put = [&](int32_t amplitude) { add(page, column.time, amplitude, true); };
    put(a0);
    if (low == high) {
        return true;
    }
    // Mostly the second and the last but one point already moved.
    const int32_t second = pixelAt(1);
    const int32_t beforeLast = pixelAt(column.count - 2);
    const bool firstMoveGrows =
        second != a0 ? second > a0
                     : pixelAt(envelope.firstDiffering(ring, column.start, column.count, page.map, a0)) > a0;
    const bool lastMoveGrows =
        beforeLast != ak ? ak > beforeLast
                         : ak > pixelAt(envelope.lastDiffering(ring, column.start, column.count, page.map, ak));
    // A turn at the high extreme: it lies between two points below it. With both ends below
    // it, any point on it is such a turn.
    bool turnsAtHigh = a0 != high && ak != high;
    if (!turnsAtHigh) {
        const int32_t belowFirst = envelope.firstDiffering(ring, column.start, column.count, page.map, high);
        const int32_t belowLast = envelope.lastDiffering(ring, column.start, column.count, page.map, high);
        if (belowLast - belowFirst >= 2) {
            const TraceEnvelope::Extremes between = envelope.extremes(
                ring, position(page, column.start, belowFirst + 1), belowLast - belowFirst - 1);
            turnsAtHigh = std::max(page.map(between.smallest), page.map(between.largest)) == high;
        }
    }
    if (turnsAtHigh) {
        if (firstMoveGrows) {
            put(high);
            put(low);
        } else {
            put(low);
            put(high);
            put(low);
        }
        if (!lastMoveGrows) {
            put(high);
        }
    } else if (a0 == high && ak == high) {
        put(low);
    } else if (a0 == high) {
        put(low);
        if (!lastMoveGrows && ak != low) {
            // A turn short of the high extreme, inside the column's pixels.
            put(high - 1);
        }
    } else if (firstMoveGrows && a0 != low) {
        put(high - 1);
        put(low);
    } else {
        put(low);
    }
    put(ak);
    return true;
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
    const int64_t position = int64_t{start} + offset;
    return static_cast<int32_t>(position >= capacity ? position - capacity : position);
}

}  // namespace plotter
