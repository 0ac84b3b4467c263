#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace peertest {

// What a test allows a peer's thread on a loaded machine.
inline constexpr std::chrono::seconds kPatience{20};

// Polls the condition until it holds or the patience ran out.
inline bool eventually(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace peertest
