/*
 * Draws runs of random bytes from one seeded generator that serves both the gaps between timed
 * runs and the byte values, so the order of calls decides the later draws. set() restarts the
 * schedule, beforeBlock() counts blocks and takeTimed() moves nextAt_ on.
 */
#include "standin/stream/StrayBytes.h"

namespace standin {

namespace {

constexpr double kLeastApartMs = 1.0;

}  // namespace

void StrayBytes::set(std::size_t bytes, int everyBlocks, double mostApartMs, std::uint32_t seed, double nowMs)
{
    bytes_ = bytes;
    everyBlocks_ = everyBlocks;
    mostApartMs_ = mostApartMs;
    blocks_ = 0;
    random_.seed(seed);
    nextAt_.reset();
    if (bytes_ > 0 && mostApartMs_ >= kLeastApartMs)
        nextAt_ = nowMs + std::uniform_real_distribution<double>(kLeastApartMs, mostApartMs_)(random_);
}

std::optional<std::vector<std::uint8_t>> StrayBytes::beforeBlock()
{
    // With everyBlocks_ 3, calls 3, 6 and 9 give a run.
    if (bytes_ == 0 || everyBlocks_ <= 0 || ++blocks_ % static_cast<std::uint32_t>(everyBlocks_) != 0)
        return std::nullopt;
    return run();
}

// Precondition: nextAt() holds a time.
std::vector<std::uint8_t> StrayBytes::takeTimed()
{
    *nextAt_ += std::uniform_real_distribution<double>(kLeastApartMs, mostApartMs_)(random_);
    return run();
}

std::vector<std::uint8_t> StrayBytes::run()
{
    std::vector<std::uint8_t> bytes(bytes_);
    std::uniform_int_distribution<int> value(0, 255);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(value(random_));
    return bytes;
}

}  // namespace standin
