#pragma once

#include <chrono>

namespace plotter {

// Measures one operation in milliseconds; starts when constructed.
class Stopwatch {
public:
    Stopwatch();

    void start();
    float elapsedMs() const;

private:
    std::chrono::steady_clock::time_point started_;
};

}  // namespace plotter
