#pragma once

#include <atomic>
#include <cstdint>

namespace bridge {

// The program's notification window and the one way the bridge posts to it. Callable from any
// thread; a failed post is not reported, and nothing is posted while no window is set.
class Notifier {
public:
    void setWindow(std::uint32_t window);
    std::uint32_t window() const;

    void post(std::uint32_t message, std::uint32_t wParam, std::int32_t lParam) const;

private:
    std::atomic<std::uint32_t> window_{0};
};

}  // namespace bridge
