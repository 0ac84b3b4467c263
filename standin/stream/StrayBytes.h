#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace standin {

// Bytes no instrument sent, on the line while the stream runs: a run before every n-th block,
// or runs at random times, from one millisecond to a most apart. Their values are random too,
// drawn from the seed, so that a run is the same at every replay.
class StrayBytes {
public:
    void set(std::size_t bytes, int everyBlocks, double mostApartMs, std::uint32_t seed, double nowMs);
    bool active() const { return bytes_ > 0; }

    // The run that goes on the line before the next block, if that block gets one.
    std::optional<std::vector<std::uint8_t>> beforeBlock();
    // When the next run at a random time is due.
    std::optional<double> nextAt() const { return nextAt_; }
    // The run due at nextAt(); the one after it is drawn.
    std::vector<std::uint8_t> takeTimed();

private:
    std::vector<std::uint8_t> run();

    std::size_t bytes_ = 0;
    int everyBlocks_ = 0;
    double mostApartMs_ = 0;
    std::uint32_t blocks_ = 0;
    std::optional<double> nextAt_;
    std::mt19937 random_;
};

}  // namespace standin
