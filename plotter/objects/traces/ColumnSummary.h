#pragma once

#include "plotter/objects/traces/AmplitudeMap.h"
#include "plotter/objects/traces/TraceEnvelope.h"

#include <array>
#include <cstdint>
#include <span>

namespace plotter {

// What the reduced drawing of one pixel column needs from its samples, kept in sample values so
// that it holds for any amplitude map: the first and the last sample, the extremes, and the
// samples near either end that leave the end's value.
//
// Read from an end, a sample off the end sample's pixel leaves every sample between them on that
// pixel, so it is a new maximum or minimum of them (a record). The first record off the end's
// pixel is therefore the first sample off it: the column's first move away from its first
// point, or its last move onto its last point. Records are kept with their offset and the
// extremes of the samples beyond them (after a record read from the start, before one read from
// the end), and, for the direction of the last move alone, the extreme of each stretch of
// records of one kind read from the end, which reaches further.
class ColumnSummary {
public:
    struct Record {
        float value = 0.0f;
        // Extremes of the samples beyond the record, seen from its end; +inf/-inf for none.
        float smallest = 0.0f;
        float largest = 0.0f;
        int32_t offset = 0;
    };

    // The summary of ring positions [start, start + count), count >= 2, wrapping at the end.
    static ColumnSummary of(std::span<const float> ring, const TraceEnvelope& envelope, int32_t start,
                            int32_t count);

    float first() const { return first_; }
    float last() const { return last_; }
    float smallest() const { return smallest_; }
    float largest() const { return largest_; }
    // The first sample off the first (fromEnd: last) sample's pixel `pixel`, null when the
    // records kept do not reach it.
    const Record* offPixel(const AmplitudeMap& map, int32_t pixel, bool fromEnd) const;
    // +1 when the column's last move onto `lastPixel` comes from a smaller pixel, -1 from a
    // larger one, 0 when the stretches kept do not tell.
    int32_t lastStep(const AmplitudeMap& map, int32_t lastPixel) const;

private:
    static constexpr int32_t kRecords = 3;
    static constexpr int32_t kStretches = 4;
    // Samples read next to each end; they share the end's cache lines.
    static constexpr int32_t kNearSamples = 7;

    struct Records {
        std::array<Record, kRecords> kept{};
        int32_t count = 0;
    };

    TraceEnvelope::Extremes readEnd(std::span<const float> ring, const TraceEnvelope& envelope, int32_t start, int32_t count,
                 bool fromEnd);
    void readStretches(std::span<const float> near, int32_t read);

    float first_ = 0.0f;
    float last_ = 0.0f;
    float smallest_ = 0.0f;
    float largest_ = 0.0f;
    Records head_;
    Records tail_;
    std::array<float, kStretches> stretches_{};
    int32_t stretchCount_ = 0;
};

}  // namespace plotter
