#pragma once

#include <algorithm>
#include <chrono>
#include <stop_token>
#include <thread>

namespace standin {

// Waits out a peer's reply delay in short slices, so that a peer being destroyed stops at once.
inline void sleepUnlessStopped(std::chrono::milliseconds span, const std::stop_token& stop)
{
    constexpr std::chrono::milliseconds kSlice{5};
    const auto end = std::chrono::steady_clock::now() + span;
    while (!stop.stop_requested() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::min(kSlice, span));
}

}  // namespace standin
