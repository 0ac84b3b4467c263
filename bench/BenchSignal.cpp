/*
 * Fills one noisy sine per trace up front, then hands out slices of it as a ring, with a cursor
 * for each trace. The fixed seed repeats the same noise from run to run. The spans point into the
 * stored samples, so they must not outlive the signal.
 */
#include "BenchSignal.h"

#include <cmath>
#include <numbers>
#include <random>

namespace zvbench {

namespace {

constexpr double kAmplitude = 10.0;
constexpr double kNoise = 2.0;
constexpr unsigned kSeed = 20240611;

}  // namespace

BenchSignal::BenchSignal() : samples_(kTraces), cursors_(kTraces, 0) {
    std::mt19937 random(kSeed);
    std::normal_distribution<double> noise(0.0, kNoise);
    for (size_t t = 0; t < samples_.size(); ++t) {
        std::vector<float>& trace = samples_[t];
        trace.resize(kLength);
        // A different period per trace, so that no two traces draw the same pixels.
        const double period = 200.0 + 37.0 * static_cast<double>(t);
        for (size_t i = 0; i < trace.size(); ++i) {
            const double phase = 2.0 * std::numbers::pi * static_cast<double>(i) / period;
            trace[i] = static_cast<float>(kAmplitude * std::sin(phase) + noise(random));
        }
    }
}

std::span<const float> BenchSignal::next(size_t trace, int count) {
    size_t& cursor = cursors_[trace];
    const std::span<const float> chunk(samples_[trace].data() + cursor, static_cast<size_t>(count));
    // With chunks of 64, the slice at 131008 moves the cursor to 131072, which wraps to 0. Keeping
    // to one dividing count per trace is what stops a slice from crossing the end.
    cursor = (cursor + static_cast<size_t>(count)) % samples_[trace].size();
    return chunk;
}

}  // namespace zvbench
