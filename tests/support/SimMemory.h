#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zvtest {

// The stream's sample of a frame and channel under kRampSignal (RampSignal.h), as the
// instrument sends it and a recorded partition holds it.
inline std::uint16_t streamSample(std::uint64_t frame, int channel)
{
    return static_cast<std::uint16_t>(16384 + 16 * (frame % 2048) + channel);
}

// The stand-in's recording partitions and range transfers (standin/exports/SimControl.h), resolved
// from the same library as the D2XX loader's. Node numbers and results as there.
class SimMemory {
public:
    struct Partition {
        std::uint32_t base = 64;
        std::uint32_t written = 0;
        std::uint32_t length = 0;
        std::uint32_t wrap = 0;
        int channels = 3;
    };
    struct RangeState {
        unsigned int blocksSent = 0;
        bool held = false;
    };

    // The library of SimFixture::libraryPath().
    SimMemory();
    ~SimMemory();
    SimMemory(const SimMemory&) = delete;
    SimMemory& operator=(const SimMemory&) = delete;

    bool loaded() const;

    bool setPartition(int node, int partition, const Partition& geometry) const;
    std::vector<std::uint8_t> partitionImage(int node, int partition) const;
    std::vector<std::uint8_t> rangeSectors(int node, int partition, std::uint32_t start, std::uint32_t count) const;
    // NameData in reading order: site, alias, group and code, each blank-padded to 22 (the
    // text is padded with blanks to 88).
    bool setPartitionSite(int node, int partition, const std::string& nameData) const;
    // ZV_RANGE_* for the block after afterBlocks good ones.
    bool setRangeFault(int node, int fault, int afterBlocks, int value = 0) const;
    bool releaseRange(int node) const;
    RangeState rangeState(int node) const;

private:
    struct Functions;
    void* module_ = nullptr;
    std::unique_ptr<Functions> functions_;
};

}  // namespace zvtest
