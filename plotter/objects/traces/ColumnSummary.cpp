/*
 * Condenses the samples of one column, a ring span that may wrap, into a few values that can be
 * mapped to pixels later at any gain. The factory runs the same reading pass from both ends; each
 * pass scans only the nearest samples and takes the extremes of the rest from the envelope, and
 * the pass from the end also gathers the stretches. The queries then map the kept values and
 * compare pixels, without going back to the ring.
 */
#include "plotter/objects/traces/ColumnSummary.h"

#include <algorithm>
#include <limits>

namespace plotter {

namespace {

// As {kNone, -kNone} it stands for an empty range: the first sample folded in by min and max
// replaces both.
constexpr float kNone = std::numeric_limits<float>::infinity();

// Subtracts the capacity once, so the position must stay below twice the capacity: with 100 slots,
// 98 + 5 gives 3.
int32_t wrapped(int64_t position, int64_t capacity) {
    return static_cast<int32_t>(position >= capacity ? position - capacity : position);
}

}  // namespace

ColumnSummary ColumnSummary::of(std::span<const float> ring, const TraceEnvelope& envelope, int32_t start,
                                int32_t count) {
    const auto capacity = static_cast<int64_t>(ring.size());
    ColumnSummary summary;
    summary.first_ = ring[static_cast<size_t>(start)];
    summary.last_ = ring[static_cast<size_t>(wrapped(int64_t{start} + count - 1, capacity))];
    const TraceEnvelope::Extremes extremes = summary.readEnd(ring, envelope, start, count, false);
    summary.smallest_ = extremes.smallest;
    summary.largest_ = extremes.largest;
    // Fills the tail records and stretches; the returned extremes would cover the same samples
    // again.
    summary.readEnd(ring, envelope, start, count, true);
    return summary;
}

// The samples next to one end, the extremes of the rest from the envelope, then the records
// with what lies beyond each. Returns the extremes of the whole column.
TraceEnvelope::Extremes ColumnSummary::readEnd(std::span<const float> ring, const TraceEnvelope& envelope, int32_t start,
                            int32_t count, bool fromEnd) {
    const auto capacity = static_cast<int64_t>(ring.size());
    const int32_t last = count - 1;
    // With 20 samples this is 7, leaving 12 to the envelope; with 5 it is 4 and nothing is left.
    const int32_t read = std::min(kNearSamples, last);
    std::array<float, kNearSamples + 1> near{};
    for (int32_t j = 0; j <= read; ++j) {
        const int32_t offset = fromEnd ? last - j : j;
        near[static_cast<size_t>(j)] = ring[static_cast<size_t>(wrapped(int64_t{start} + offset, capacity))];
    }
    const int32_t restCount = last - read;
    const int32_t restStart = wrapped(int64_t{start} + (fromEnd ? 0 : read + 1), capacity);
    const TraceEnvelope::Extremes rest =
        restCount > 0 ? envelope.extremes(ring, restStart, restCount) : TraceEnvelope::Extremes{kNone, -kNone};
    // beyond[j]: the extremes of the samples past near[j], seen from the end.
    std::array<TraceEnvelope::Extremes, kNearSamples + 1> beyond{};
    TraceEnvelope::Extremes past = rest;
    // Runs inwards and stores before folding in near[j], so a record's extremes leave out the
    // record itself.
    for (int32_t j = read; j >= 0; --j) {
        beyond[static_cast<size_t>(j)] = past;
        const float v = near[static_cast<size_t>(j)];
        past = {std::min(past.smallest, v), std::max(past.largest, v)};
    }
    Records& records = fromEnd ? tail_ : head_;
    float low = near[0];
    float high = near[0];
    for (int32_t j = 1; j <= read && records.count < kRecords; ++j) {
        const float v = near[static_cast<size_t>(j)];
        // Values inside the range so far, equal ones included, are no records: 5, 7, 6, 4 keeps 7
        // and 4.
        if (v <= high && v >= low) {
            continue;
        }
        low = std::min(low, v);
        high = std::max(high, v);
        const TraceEnvelope::Extremes& others = beyond[static_cast<size_t>(j)];
        records.kept[static_cast<size_t>(records.count++)] = {v, others.smallest, others.largest,
                                                              fromEnd ? last - j : j};
    }
    if (fromEnd) {
        readStretches(near, read);
    }
    return past;
}

// Within a stretch of new maxima (minima) read from the end the pixels move one way, so the
// stretch's extreme tells whether any of them is off the last pixel.
void ColumnSummary::readStretches(std::span<const float> near, int32_t read) {
    float high = near[0];
    float low = near[0];
    int32_t rising = 0;
    for (int32_t j = 1; j <= read; ++j) {
        const float v = near[static_cast<size_t>(j)];
        const int32_t direction = v > high ? 1 : (v < low ? -1 : 0);
        if (direction == 0) {
            continue;
        }
        (direction > 0 ? high : low) = v;
        // Zero matches neither direction, so the first record opens a stretch; later ones of its
        // kind overwrite the value. Read from the end, 0, 2, 3, -1, 5 gives 3, -1, 5.
        if (direction != rising) {
            if (stretchCount_ == kStretches) {
                return;
            }
            rising = direction;
            ++stretchCount_;
        }
        stretches_[static_cast<size_t>(stretchCount_ - 1)] = v;
    }
}

const ColumnSummary::Record* ColumnSummary::offPixel(const AmplitudeMap& map, int32_t pixel, bool fromEnd) const {
    const Records& records = fromEnd ? tail_ : head_;
    for (int32_t i = 0; i < records.count; ++i) {
        const Record& record = records.kept[static_cast<size_t>(i)];
        if (map(record.value) != pixel) {
            return &record;
        }
    }
    return nullptr;
}

int32_t ColumnSummary::lastStep(const AmplitudeMap& map, int32_t lastPixel) const {
    for (int32_t i = 0; i < stretchCount_; ++i) {
        const int32_t pixel = map(stretches_[static_cast<size_t>(i)]);
        if (pixel != lastPixel) {
            // The stretch nearest the end decides: coming from pixel 12 onto 10 gives -1.
            return pixel < lastPixel ? 1 : -1;
        }
    }
    return 0;
}

}  // namespace plotter
