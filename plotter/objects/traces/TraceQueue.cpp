/*
 * Stores samples in a ring and keeps the envelope in step with it. Pushes advance the write
 * position and reads the read position, independently of each other, so unread samples can be
 * overwritten. Each change to the ring's contents is followed by an envelope update and adds to
 * written_, which is not reset, so that a reader can tell whether what it read earlier still
 * holds.
 */
#include "plotter/objects/traces/TraceQueue.h"

#include <algorithm>
#include <cstring>

namespace plotter {

void TraceQueue::allocate(int32_t capacity) {
    std::vector<float> ring(static_cast<size_t>(std::max(0, capacity)), 0.0f);
    // Whatever may throw comes before the swap, so a failed allocation keeps the old ring,
    // envelope and positions.
    envelope_.allocate(capacity);
    buffer_.swap(ring);
    written_ += buffer_.size();
    fill_ = 0;
    readPos_ = 0;
    writePos_ = 0;
}

void TraceQueue::release() {
    std::vector<float>().swap(buffer_);
    envelope_.release();
    fill_ = 0;
    readPos_ = 0;
    writePos_ = 0;
}

bool TraceQueue::push(const float* samples, int32_t n) {
    const int32_t c = capacity();
    if (n <= 0) {
        return true;
    }
    if (c == 0) {
        return false;
    }
    const bool whole = n <= c;
    if (!whole) {
        // Skips the oldest samples: 11 pushed into a ring of 8 drop the first 3 and return false.
        samples += n - c;
        n = c;
    }
    const int32_t start = writePos_;
    const int32_t untilEnd = c - writePos_;
    // A push that ends exactly at the ring's end takes the other branch, where rest is 0 and the
    // write position wraps to 0 instead of resting at c.
    if (n < untilEnd) {
        std::memcpy(buffer_.data() + writePos_, samples, sizeof(float) * static_cast<size_t>(n));
        writePos_ += n;
    } else {
        std::memcpy(buffer_.data() + writePos_, samples, sizeof(float) * static_cast<size_t>(untilEnd));
        const int32_t rest = n - untilEnd;
        std::memcpy(buffer_.data(), samples + untilEnd, sizeof(float) * static_cast<size_t>(rest));
        writePos_ = rest;
    }
    // Comes after the copy, because the envelope rereads the ring.
    envelope_.update(buffer_, start, n);
    written_ += static_cast<uint64_t>(n);
    fill_ = std::min(c, fill_ + n);
    return whole;
}

void TraceQueue::clear() {
    std::fill(buffer_.begin(), buffer_.end(), 0.0f);
    envelope_.rebuild(buffer_);
    written_ += buffer_.size();
    fill_ = 0;
    readPos_ = 0;
    writePos_ = 0;
}

int32_t TraceQueue::pendingCount() const {
    // With write position 2, read position 6 and capacity 8, -4 wraps to 4 pending. Equal
    // positions count as 0, even after a push of a whole ring.
    return capacity() == 0 ? 0 : wrapped(int64_t{writePos_} - readPos_);
}

int32_t TraceQueue::capacity() const { return static_cast<int32_t>(buffer_.size()); }
int32_t TraceQueue::fill() const { return fill_; }
int32_t TraceQueue::readPos() const { return readPos_; }
int32_t TraceQueue::writePos() const { return writePos_; }
const std::vector<float>& TraceQueue::buffer() const { return buffer_; }
const TraceEnvelope& TraceQueue::envelope() const { return envelope_; }
uint64_t TraceQueue::written() const { return written_; }
size_t TraceQueue::heldBytes() const { return buffer_.capacity() * sizeof(float) + envelope_.heldBytes(); }

float TraceQueue::read() {
    if (buffer_.empty()) {
        return 0.0f;
    }
    const float value = buffer_[static_cast<size_t>(readPos_)];
    readPos_ = wrapped(int64_t{readPos_} + 1);
    return value;
}

void TraceQueue::moveReadPos(int32_t n) {
    if (!buffer_.empty()) {
        readPos_ = wrapped(int64_t{readPos_} + n);
    }
}

void TraceQueue::setReadPos(int32_t position) {
    if (!buffer_.empty()) {
        readPos_ = wrapped(position);
    }
}

int32_t TraceQueue::wrapped(int64_t position) const {
    const int64_t c = capacity();
    // The remainder of a negative position is negative, hence the added c: -3 in a ring of 8 gives
    // 5. Callers rule out an empty ring, which would divide by zero.
    return static_cast<int32_t>(((position % c) + c) % c);
}

}  // namespace plotter
