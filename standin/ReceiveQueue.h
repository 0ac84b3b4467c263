#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace standin {

// Bytes on their way from the instrument to the host, each run with the simulated time at
// which it arrives. Runs arrive in the order they were sent, like bytes on a serial line:
// a run never overtakes a delayed one before it.
class ReceiveQueue {
public:
    void push(std::vector<std::uint8_t> bytes, double arrivalMs);

    std::size_t arrived(double nowMs) const;
    std::optional<double> nextArrivalAfter(double nowMs) const;

    // Moves up to out.size() arrived bytes into out; returns how many.
    std::size_t take(std::span<std::uint8_t> out, double nowMs);

    // Throws away what has arrived; returns how many bytes that was.
    std::size_t discardArrived(double nowMs);
    void clear();

private:
    struct Run {
        double arrivalMs;
        std::vector<std::uint8_t> bytes;
        std::size_t consumed = 0;

        std::size_t remaining() const { return bytes.size() - consumed; }
    };

    std::deque<Run> runs_;
};

}  // namespace standin
