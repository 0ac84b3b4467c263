/*
 * Times an operation on the steady clock, so system time changes do not disturb it; reading leaves
 * it running.
 */
#include "plotter/core/Stopwatch.h"

namespace plotter {

Stopwatch::Stopwatch() : started_(std::chrono::steady_clock::now()) {}

void Stopwatch::start() { started_ = std::chrono::steady_clock::now(); }

float Stopwatch::elapsedMs() const {
    const std::chrono::duration<float, std::milli> elapsed =
        std::chrono::steady_clock::now() - started_;
    return elapsed.count();
}

}  // namespace plotter
