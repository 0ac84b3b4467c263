#pragma once

#include "plotter/objects/traces/TraceEnvelope.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plotter {

// The sample ring of one trace: the last `capacity` samples pushed, a read position for the
// drawers and a write position for the pushes. Both positions always lie in 0..capacity-1.
class TraceQueue {
public:
    // A zeroed ring of `capacity` samples; throws std::bad_alloc when it cannot be allocated.
    void allocate(int32_t capacity);
    // No ring at all: every push is dropped.
    void release();
    // Appends n samples, keeping only the last `capacity` when there are more. Never moves the
    // read position. Returns whether no sample was dropped.
    bool push(const float* samples, int32_t n);
    // Zeroes the ring and forgets every sample.
    void clear();

    // Samples pushed but not yet read: 0..capacity-1.
    int32_t pendingCount() const;
    int32_t capacity() const;
    int32_t fill() const;
    int32_t readPos() const;
    int32_t writePos() const;
    const std::vector<float>& buffer() const;
    // The extremes of the stored samples, kept up to date by every push.
    const TraceEnvelope& envelope() const;
    // Bytes of the ring and its envelope.
    size_t heldBytes() const;
    // Samples written since the ring was made, an allocation or a clear counting as a whole
    // ring written: what was read of the ring holds while this has not moved past it.
    uint64_t written() const;

    // The sample at the read position, which then moves on (wrapping at the end).
    float read();
    // Moves the read position by n samples, forwards or backwards, wrapping at both ends.
    void moveReadPos(int32_t n);
    void setReadPos(int32_t position);

private:
    int32_t wrapped(int64_t position) const;

    std::vector<float> buffer_;
    TraceEnvelope envelope_;
    int32_t fill_ = 0;
    int32_t readPos_ = 0;
    int32_t writePos_ = 0;
    uint64_t written_ = 0;
};

}  // namespace plotter
