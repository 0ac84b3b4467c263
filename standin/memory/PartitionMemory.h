#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace standin {

struct InstrumentState;
class SampleSignal;

// A recording partition as the range transfers see it: the file's sector space, with 32 zero
// sectors, then the partition's header region up to its first data sector S, then its data
// ring of B sectors. The geometry lives in the header region's own fields, so what a test
// writes there is what the instrument serves.
class PartitionMemory {
public:
    static constexpr std::uint32_t kZeroSectors = 32;

    struct Geometry {
        std::uint32_t base = 0;     // S, the first data sector
        std::uint32_t written = 0;  // A, data sectors recorded
        std::uint32_t length = 0;   // B, sectors of the ring
        std::uint32_t wrap = 0;     // W, where the oldest data begin once the ring wrapped
        std::uint16_t channels = 0;
    };

    static std::optional<Geometry> geometry(InstrumentState& state, int partition);
    // Writes S, A, B, W and the channel count, with the samples and lost samples they give.
    static bool setGeometry(InstrumentState& state, int partition, const Geometry& geometry);
    static void writeGeometry(std::vector<std::uint8_t>& region, const Geometry& geometry);

    // count range sectors from start, or nothing for a partition the instrument lacks.
    static std::vector<std::uint8_t> rangeSectors(InstrumentState& state, int partition, std::uint32_t start,
                                                  std::uint32_t count);
    // What a download makes of the partition: the header sectors, then the ring in time order
    // (the header as the instrument holds it, before a wrapped download patches its counts).
    static std::vector<std::uint8_t> image(InstrumentState& state, int partition);

private:
    // A partition and what its ring holds: the signal sampled at the instrument's rate, whole
    // for the recording being made, else the instrument's own signal alone.
    struct Source {
        int partition;
        const SampleSignal& signal;
        bool recording;
        std::uint32_t rate;
    };

    static void putSector(const std::vector<std::uint8_t>& region, const Geometry& geometry, const Source& source,
                          std::uint32_t address, std::uint8_t* out);
    static void putRingSector(const Geometry& geometry, std::uint32_t ringSector, const Source& source,
                              std::uint8_t* out);
};

}  // namespace standin
