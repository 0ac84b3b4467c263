#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace standin {

// Faults armed by tests for a node's next reply; applying them disarms them all.
class ReplyFaults {
public:
    struct Outcome {
        std::vector<std::uint8_t> bytes;
        double delayMs = 0;
        std::string description;
    };

    void drop();
    void delay(double milliseconds);
    void truncate(std::size_t bytes);
    void corrupt();

    Outcome applyTo(std::vector<std::uint8_t> reply);

private:
    bool drop_ = false;
    std::optional<double> delayMs_;
    std::optional<std::size_t> truncateTo_;
    bool corrupt_ = false;
};

}  // namespace standin
