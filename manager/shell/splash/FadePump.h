#pragma once

#include <chrono>
#include <functional>

namespace shell {

// How a fade lets the program breathe between its steps: runPending handles what is already
// posted, pause waits without blocking the GUI thread. The owner wires the platform's pump;
// tests wire their own.
struct FadePump {
    std::function<void()> runPending;
    std::function<void(std::chrono::milliseconds)> pause;
};

}  // namespace shell
