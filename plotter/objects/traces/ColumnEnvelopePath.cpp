#include "plotter/objects/traces/ColumnEnvelopePath.h"

#include <algorithm>
#include <utility>

#include <malloc.h>

namespace plotter {

namespace {

// Columns this short cost no more drawn point for point.
constexpr int32_t kShortColumn = 4;
// Samples next to a column's end read before its envelope is searched for a sample off the
// end's pixel: in most columns one of them already is.
constexpr int32_t kNearSamples = 8;
// Freed by a layout narrower than the one before, in bytes, beyond which the allocator is asked to
// hand its free pages back to the system: the store of a wide layout lies amid the heap, where the
// allocator would otherwise keep it for good.
constexpr size_t kReturnedBytes = 256 * 1024;
// Curve points kept for the next build: enough for reduced columns (a few points each).
constexpr size_t kKeptPointsPerColumn = 8;
constexpr size_t kKeptPoints = 4096;
// At either end of the curve: samples drawn point for point on the far side of the move off the
// end point, and repeats of the end point kept.
constexpr int32_t kEndContext = 6;
constexpr int32_t kEndRepeats = 3;

}  // namespace

ColumnEnvelopePath::Curve ColumnEnvelopePath::build(const Page& page, int32_t first, int32_t last,
                                                    int32_t start) {
    points_.clear();
    runs_.clear();
    // A column of a laid-out page has an index, and its summary is kept.
    const auto addColumn = [&](int32_t slot, int32_t end, const size_t* index) {
        const Column column{timeAt(page, slot), position(page, start, slot - first), end - slot};
        const Edges edges{slot == first, end == last};
        const bool edge = edges.start || edges.end;
        if ((edges.start && edges.end) || column.count <= (edge ? 2 * (kEndContext + kEndRepeats) : kShortColumn)) {
            addExact(page, column);
            return;
        }
        if (index && !edge) {
            addInnerColumn(page, column, *index);
            return;
        }
        const ColumnSummary* summary = index ? cachedSummary(page, column, *index) : nullptr;
        if (!(summary ? addReduced(page, column, *summary, edges) : addReducedFromSamples(page, column, edges))) {
            addExact(page, column);
        }
    };
    if (page.axis) {
        const std::vector<int32_t>& starts = columnStarts(page);
        auto next = std::upper_bound(starts.begin(), starts.end(), first);
        for (int32_t slot = first; slot < last; ++next) {
            const int32_t end = next == starts.end() ? last : std::min(last, *next);
            const auto index = static_cast<size_t>(next - starts.begin() - 1);
            addColumn(slot, end, &index);
            slot = end;
        }
        return {points_, runs_};
    }
    int32_t width = 1;
    for (int32_t slot = first; slot < last;) {
        const int32_t end = columnEnd(page, slot, last, width);
        width = end - slot;
        addColumn(slot, end, nullptr);
        slot = end;
    }
    return {points_, runs_};
}

// Made again only when the axis or the number of slots changed.
const std::vector<int32_t>& ColumnEnvelopePath::columnStarts(const Page& page) {
    const auto count = static_cast<int32_t>(page.times.count());
    if (startsAxis_ == page.axis && startsSlotCount_ == count) {
        return columnStarts_;
    }
    const size_t held = heldBytes();
    std::vector<int32_t> starts;
    int32_t width = 1;
    for (int32_t slot = 0; slot < count;) {
        starts.push_back(slot);
        const int32_t end = columnEnd(page, slot, count, width);
        width = end - slot;
        slot = end;
    }
    starts.shrink_to_fit();
    columnStarts_ = std::move(starts);
    // Sized afresh, so that a narrower layout does not keep what a wider one needed; the
    // curve's scratch regrows to the new layout.
    summaries_ = std::vector<CachedColumn>(columnStarts_.size());
    std::vector<QPoint>().swap(points_);
    std::vector<QRect>().swap(runs_);
    if (held > heldBytes() + kReturnedBytes) {
        malloc_trim(0);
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

void ColumnEnvelopePath::addInnerColumn(const Page& page, const Column& column, size_t index) {
    if (const CachedColumn& kept = summaries_[index]; holds(page, kept, column) && kept.drawn && kept.drawn->drawnFor(page)) {
        addDrawn(page, column, *kept.drawn);
        return;
    }
    const size_t firstPoint = points_.size();
    const size_t firstRun = runs_.size();
    const ColumnSummary* summary = cachedSummary(page, column, index);
    if (!(summary ? addReduced(page, column, *summary, {}) : addReducedFromSamples(page, column, {}))) {
        addExact(page, column);
    }
    summaries_[index].drawn = drawnSince(page, firstPoint, firstRun);
}

void ColumnEnvelopePath::addDrawn(const Page& page, const Column& column, const DrawnColumn& drawn) {
    if (drawn.run) {
        addRun(page, column.time, drawn.run->first, drawn.run->second);
    }
    for (int32_t i = 0; i < drawn.pointCount; ++i) {
        add(page, column.time, drawn.amplitudes[static_cast<size_t>(i)], false);
    }
}

// A reduced column adds a few points and at most one run; an exact one may add many, and is not
// kept.
std::optional<ColumnEnvelopePath::DrawnColumn> ColumnEnvelopePath::drawnSince(const Page& page, size_t firstPoint,
                                                                            size_t firstRun) const {
    const size_t pointCount = points_.size() - firstPoint;
    if (pointCount > DrawnColumn::kPoints || runs_.size() - firstRun > 1) {
        return std::nullopt;
    }
    DrawnColumn drawn{page.map, page.bandLow, page.bandHigh, {}, static_cast<int32_t>(pointCount), std::nullopt};
    for (size_t i = 0; i < pointCount; ++i) {
        const QPoint p = points_[firstPoint + i];
        drawn.amplitudes[i] = page.timeAlongX ? p.y() : p.x();
    }
    if (runs_.size() > firstRun) {
        const QRect& run = runs_[firstRun];
        drawn.run = page.timeAlongX ? std::pair{run.top(), run.bottom()} : std::pair{run.left(), run.right()};
    }
    return drawn;
}

// Samples seen for the first time are reduced from the ring, as a resize or a panning page
// shows them once; drawn again unchanged, they are summarized, and read no more.
const ColumnSummary* ColumnEnvelopePath::cachedSummary(const Page& page, const Column& column, size_t index) {
    CachedColumn& cached = summaries_[index];
    if (!holds(page, cached, column)) {
        cached = {column.start, column.count, page.written, std::nullopt, std::nullopt};
        return nullptr;
    }
    if (!cached.summary) {
        cached.summary = ColumnSummary::of(page.ring, page.envelope, column.start, column.count);
    }
    return &*cached.summary;
}

// The same ring positions, none of them written since: the positions written are the ones
// just before the write position.
bool ColumnEnvelopePath::holds(const Page& page, const CachedColumn& cached, const Column& column) {
    if (cached.start != column.start || cached.count != column.count) {
        return false;
    }
    const uint64_t since = page.written - cached.written;
    const auto capacity = static_cast<int64_t>(page.ring.size());
    if (since == 0) {
        return true;
    }
    if (since >= static_cast<uint64_t>(capacity)) {
        return false;
    }
    const auto wrap = [capacity](int64_t p) { return ((p % capacity) + capacity) % capacity; };
    const auto written = static_cast<int64_t>(since);
    const int64_t offset = wrap(int64_t{column.start} - wrap(int64_t{page.writePos} - written));
    return offset >= written && offset + column.count <= capacity;
}

// A column on one pixel is that point. Otherwise the run spans the column's extremes, except an
// extreme that is only the first or the last point's own pixel, which is left to the pen, and a
// single move, which is only points. What the summary cannot tell is read from the samples.
bool ColumnEnvelopePath::addReduced(const Page& page, const Column& column, const ColumnSummary& summary,
                                    Edges edges) {
    const AmplitudeMap& map = page.map;
    const int32_t a0 = map(summary.first());
    const int32_t ak = map(summary.last());
    const int32_t one = map(summary.smallest());
    const int32_t other = map(summary.largest());
    const int32_t low = std::min(one, other);
    const int32_t high = std::max(one, other);
    if (low < page.bandLow || high > page.bandHigh) {
        return false;
    }
    if (low == high) {
        addPoints(page, column, {a0, a0, 0}, edges);
        return true;
    }
    // The moves are looked for only where an extreme lies on an end's pixel.
    const ColumnSummary::Record* firstMove = low == a0 || high == a0 ? summary.offPixel(map, a0, false) : nullptr;
    const ColumnSummary::Record* lastMove = low == ak || high == ak ? summary.offPixel(map, ak, true) : nullptr;
    const Passage passesLow = passes(map, {a0, ak, firstMove, lastMove}, low, false);
    const Passage passesHigh = passes(map, {a0, ak, firstMove, lastMove}, high, true);
    const bool span = low == std::min(a0, ak) && high == std::max(a0, ak);
    if (passesLow == Passage::Unknown || passesHigh == Passage::Unknown ||
        (span && (firstMove == nullptr || lastMove == nullptr))) {
        return addReducedFromSamples(page, column, edges);
    }
    const int32_t direction = (ak > a0) - (ak < a0);
    if (span && firstMove->offset > lastMove->offset) {
        addPoints(page, column, {a0, ak, direction}, edges);
        return true;
    }
    const int32_t runLow = passesLow == Passage::Passed ? low : low + 1;
    const int32_t runHigh = passesHigh == Passage::Passed ? high : high - 1;
    if (runLow > runHigh) {
        return addReducedFromSamples(page, column, edges);
    }
    addRun(page, column.time, runLow, runHigh);
    const int32_t step = ak == high ? 1 : (ak == low ? -1 : lastStep(page, column, summary, ak));
    addPoints(page, column, {a0, ak, step}, edges);
    return true;
}

// The first point, a step onto the last point from the side the last move comes from, and the
// last point. The curve's first and last samples are points of their own.
void ColumnEnvelopePath::addPoints(const Page& page, const Column& column, const Ends& ends, Edges edges) {
    const auto put = [&](int32_t amplitude) { add(page, column.time, amplitude, true); };
    if (edges.start) {
        addEndSamples(page, column, false);
    } else {
        put(ends.first);
    }
    if (edges.end) {
        addEndSamples(page, column, true);
        return;
    }
    if (ends.step != (ends.last > ends.first) - (ends.last < ends.first)) {
        put(ends.last - ends.step);
    }
    put(ends.last);
}

// The samples at one end of the column, point for point, from the first point to a few samples
// past the first move off it (from the end: from a few samples before the last move onto the last
// point), the point's own repeats shortened to a few.
void ColumnEnvelopePath::addEndSamples(const Page& page, const Column& column, bool fromEnd) {
    const auto pixelAt = [&](int32_t offset) {
        return page.map(page.ring[static_cast<size_t>(position(page, column.start, offset))]);
    };
    const int32_t last = column.count - 1;
    const int32_t end = pixelAt(fromEnd ? last : 0);
    const int32_t move = offPixel(page, column, end, fromEnd);
    const int32_t repeats = std::min(kEndRepeats, move < 0 ? last : (fromEnd ? last - move : move) - 1);
    const auto addRepeats = [&] {
        for (int32_t i = 0; i <= repeats; ++i) {
            add(page, column.time, end, fromEnd && i == 0);
        }
    };
    if (move < 0) {
        addRepeats();
        return;
    }
    if (fromEnd) {
        const int32_t from = std::max(0, move - kEndContext);
        for (int32_t i = from; i <= move; ++i) {
            add(page, column.time, pixelAt(i), i == from);
        }
        addRepeats();
        return;
    }
    addRepeats();
    for (int32_t i = move; i <= std::min(last, move + kEndContext); ++i) {
        add(page, column.time, pixelAt(i), false);
    }
}

// An extreme pixel of the column that is not the first or the last point's is passed between
// the first move and the last one. The first point's is passed when the samples after the first
// move reach it again; the last point's likewise before the last move.
ColumnEnvelopePath::Passage ColumnEnvelopePath::passes(const AmplitudeMap& map, const Moves& moves,
                                                       int32_t pixel, bool largest) {
    const bool atFirst = pixel == moves.first;
    const bool atLast = pixel == moves.last;
    if (!atFirst && !atLast) {
        return Passage::Passed;
    }
    const ColumnSummary::Record* move = atFirst ? moves.firstMove : moves.lastMove;
    if ((atFirst && atLast) || move == nullptr) {
        return Passage::Unknown;
    }
    if (move->smallest > move->largest) {
        return Passage::Missed;
    }
    const int32_t one = map(move->smallest);
    const int32_t other = map(move->largest);
    const int32_t reached = largest ? std::max(one, other) : std::min(one, other);
    return reached == pixel ? Passage::Passed : Passage::Missed;
}

// The first and the last point's own pixels are left to the pen, which reads the joins there,
// unless a move after the first run of equal pixels and before the last one passes them.
bool ColumnEnvelopePath::addReducedFromSamples(const Page& page, const Column& column, Edges edges) {
    const auto& ring = page.ring;
    const auto& envelope = page.envelope;
    const auto pixelAt = [&](int32_t offset) {
        return page.map(ring[static_cast<size_t>(position(page, column.start, offset))]);
    };
    const int32_t last = column.count - 1;
    const int32_t a0 = pixelAt(0);
    const int32_t ak = pixelAt(last);
    const int32_t firstOff = offPixel(page, column, a0, false);
    const int32_t lastOff = offPixel(page, column, ak, true);
    const auto inBand = [&](int32_t low, int32_t high) { return low >= page.bandLow && high <= page.bandHigh; };
    if (firstOff < 0 || firstOff > lastOff) {
        // No move, or a single one.
        if (!inBand(std::min(a0, ak), std::max(a0, ak))) {
            return false;
        }
        addPoints(page, column, {a0, ak, (ak > a0) - (ak < a0)}, edges);
        return true;
    }
    const int32_t firstStep = pixelAt(firstOff) > a0 ? 1 : -1;
    const int32_t lastStep = ak > pixelAt(lastOff) ? 1 : -1;
    const TraceEnvelope::Extremes between =
        envelope.extremes(ring, position(page, column.start, firstOff), lastOff - firstOff + 1);
    const int32_t one = page.map(between.smallest);
    const int32_t other = page.map(between.largest);
    const int32_t runLow = std::min({one, other, a0 + firstStep, ak - lastStep});
    const int32_t runHigh = std::max({one, other, a0 + firstStep, ak - lastStep});
    if (!inBand(std::min({runLow, a0, ak}), std::max({runHigh, a0, ak}))) {
        return false;
    }
    addRun(page, column.time, runLow, runHigh);
    addPoints(page, column, {a0, ak, lastStep}, edges);
    return true;
}

int32_t ColumnEnvelopePath::offPixel(const Page& page, const Column& column, int32_t pixel, bool fromEnd) {
    const int32_t near = std::min(kNearSamples, column.count);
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

// The summary tells in most columns; otherwise the envelope finds the last sample off the last
// pixel. The column's extremes reach beyond its last pixel, so there is one.
int32_t ColumnEnvelopePath::lastStep(const Page& page, const Column& column, const ColumnSummary& summary,
                                     int32_t lastPixel) {
    if (const int32_t step = summary.lastStep(page.map, lastPixel); step != 0) {
        return step;
    }
    const int32_t offset = page.envelope.lastDiffering(page.ring, column.start, column.count, page.map, lastPixel);
    const int32_t pixel = page.map(page.ring[static_cast<size_t>(position(page, column.start, offset))]);
    return pixel < lastPixel ? 1 : -1;
}

size_t ColumnEnvelopePath::heldBytes() const {
    return columnStarts_.capacity() * sizeof(int32_t) + summaries_.capacity() * sizeof(CachedColumn) +
           points_.capacity() * sizeof(QPoint) + runs_.capacity() * sizeof(QRect);
}

void ColumnEnvelopePath::releaseLongCurve() {
    if (points_.capacity() > kKeptPointsPerColumn * columnStarts_.size() + kKeptPoints) {
        std::vector<QPoint>().swap(points_);
        std::vector<QRect>().swap(runs_);
    }
}

void ColumnEnvelopePath::addRun(const Page& page, int32_t time, int32_t low, int32_t high) {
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
    return page.times.pixel(static_cast<size_t>(slot));
}

// start and offset both lie within the ring.
int32_t ColumnEnvelopePath::position(const Page& page, int32_t start, int32_t offset) {
    const auto capacity = static_cast<int64_t>(page.ring.size());
    const int64_t position = int64_t{start} + offset;
    return static_cast<int32_t>(position >= capacity ? position - capacity : position);
}

}  // namespace plotter
