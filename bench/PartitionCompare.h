#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zvtest {
class SimMemory;
}

namespace zvbench {

// Compares a downloaded trace file with the partition the simulated instrument holds, a
// bounded piece at a time so that a partition of hundreds of megabytes needs no copy in memory:
// the header sectors (less the counts a wrapped download rewrites), then the ring in time order,
// frame by frame.
class PartitionCompare {
public:
    struct Layout {
        std::uint32_t base = 0;
        std::uint32_t written = 0;
        std::uint32_t length = 0;
        std::uint32_t wrap = 0;
        int channels = 3;
    };
    struct Result {
        bool identical = false;
        std::uint64_t frames = 0;
        // The first frame that differs, or the header when that differs; empty when identical.
        std::string difference;
    };

    PartitionCompare(const zvtest::SimMemory& memory, int node, int partition, const Layout& layout);

    Result compare(const std::string& path) const;

private:
    const zvtest::SimMemory& memory_;
    int node_;
    int partition_;
    Layout layout_;
};

}  // namespace zvbench
