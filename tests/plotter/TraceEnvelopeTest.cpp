// The envelope of a trace's ring answers for any run of positions what reading every sample
// of the run would, while pushes overwrite and wrap the ring.
#include "plotter/objects/traces/TraceQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace plotter {
namespace {

// Holds the envelope to brute force. A ring is filled with seeded random blocks; then for each
// stretch, a start index in the ring and a length that may run past its end, the extremes and the
// first and last sample off a given pixel are found by reading one sample after another and
// compared with the envelope's answer. The envelope is handed the ring's own buffer with each of
// these questions. The last test follows a NaN through a small ring until it is overwritten or
// cleared.
struct Stretch {
    int32_t start;
    int32_t count;
};

float at(const TraceQueue& queue, const Stretch& run, int32_t offset) {
    // The index wraps at the capacity: in a ring of 53, start 50 with offset 5 reads slot 2.
    return queue.buffer()[static_cast<size_t>((run.start + offset) % queue.capacity())];
}

// Runs of every length from every start of a ring of 53 samples, across its end included.
class TraceEnvelopeRuns : public ::testing::TestWithParam<int32_t> {
protected:
    TraceEnvelopeRuns() {
        queue.allocate(53);
        std::mt19937 random(static_cast<unsigned>(GetParam()));
        std::uniform_int_distribution<int> value(-6, 6);
        for (int push = 0; push < 9; ++push) {
            // Lengths run from 1 to 40, below the capacity of 53, so each block fits whole. Nine
            // blocks average about 184 samples together, enough to wrap the ring more than once.
            std::vector<float> block(static_cast<size_t>(1 + random() % 40));
            std::generate(block.begin(), block.end(), [&] { return static_cast<float>(value(random)); });
            queue.push(block.data(), static_cast<int32_t>(block.size()));
        }
    }

    std::vector<Stretch> stretches() const {
        std::vector<Stretch> all;
        for (int32_t start = 0; start < queue.capacity(); ++start) {
            for (int32_t count = 1; count <= queue.capacity(); ++count) {
                all.push_back({start, count});
            }
        }
        return all;
    }

    TraceQueue queue;
    const AmplitudeMap map{20.0, 1.5f};
};

TEST_P(TraceEnvelopeRuns, ExtremesAreThoseOfTheSamples) {
    for (const Stretch& run : stretches()) {
        float smallest = at(queue, run, 0);
        float largest = smallest;
        for (int32_t i = 1; i < run.count; ++i) {
            smallest = std::min(smallest, at(queue, run, i));
            largest = std::max(largest, at(queue, run, i));
        }
        const TraceEnvelope::Extremes extremes = queue.envelope().extremes(queue.buffer(), run.start, run.count);
        ASSERT_EQ(extremes.smallest, smallest) << run.start << " + " << run.count;
        ASSERT_EQ(extremes.largest, largest) << run.start << " + " << run.count;
    }
}

TEST_P(TraceEnvelopeRuns, FindsTheFirstAndLastSampleOfAnotherPixel) {
    for (const Stretch& run : stretches()) {
        // The map sets neighbouring values 1.5 pixels apart, so the 13 possible samples fall on 13
        // different pixels. The pixel of zero may belong to no sample of the run; the answers are
        // then 0 and count - 1.
        for (const int32_t pixel : {map(at(queue, run, 0)), map(at(queue, run, run.count - 1)), map(0.0f)}) {
            // Both stay -1 where the whole run lies on the pixel, and the envelope must answer the
            // same.
            int32_t first = -1;
            int32_t last = -1;
            for (int32_t i = 0; i < run.count; ++i) {
                if (map(at(queue, run, i)) != pixel) {
                    first = first < 0 ? i : first;
                    last = i;
                }
            }
            const TraceEnvelope& envelope = queue.envelope();
            ASSERT_EQ(envelope.firstDiffering(queue.buffer(), run.start, run.count, map, pixel), first);
            ASSERT_EQ(envelope.lastDiffering(queue.buffer(), run.start, run.count, map, pixel), last);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, TraceEnvelopeRuns, ::testing::Values(1, 2, 3));

TEST(TraceEnvelope, KnowsWhileASampleIsNotFinite) {
    TraceQueue queue;
    queue.allocate(10);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> withNan = {1.0f, nan, 2.0f};
    const std::vector<float> plain = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f};
    queue.push(withNan.data(), 3);
    EXPECT_FALSE(queue.envelope().allFinite());
    // The NaN went into slot 1. These seven samples fill slots 3 to 9, and the two after them
    // overwrite slots 0 and 1.
    queue.push(plain.data(), 7);
    EXPECT_FALSE(queue.envelope().allFinite()) << "the NaN is still stored";
    queue.push(plain.data(), 2);
    EXPECT_TRUE(queue.envelope().allFinite()) << "overwritten";
    queue.push(withNan.data(), 3);
    queue.clear();
    EXPECT_TRUE(queue.envelope().allFinite());
}

}  // namespace
}  // namespace plotter
