#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace bridge {

// The test steps as the test recording stores them: 14 zero bytes, one 12-byte entry per test
// index (sample counter when the step started, samples of the step, the step's frequency as a
// single-precision float), then 2 zero bytes. Little-endian 32-bit fields.
class StepTable {
public:
    static constexpr std::size_t kSize = 2764;
    static constexpr int kEntries = 229;
    static constexpr std::size_t kFirstEntry = 14;
    static constexpr std::size_t kEntrySize = 12;
    // Steps whose durations saveSpectrum derives from the counters.
    static constexpr int kTimedSteps = 24;

    using Bytes = std::array<std::uint8_t, kSize>;

    static bool validIndex(int index) { return index >= 0 && index < kEntries; }

    // An index outside 0..228 stores nothing.
    void start(int index, std::uint32_t counter, float frequency);
    // Step i lasts from its counter to that of step i - 1; step 0 to the current counter.
    void computeDurations(std::uint32_t currentCounter);
    void clear();

    std::uint32_t counter(int index) const;
    std::uint32_t samples(int index) const;
    float frequency(int index) const;
    const Bytes& bytes() const { return bytes_; }

private:
    enum Field : std::size_t { kCounter = 0, kSamples = 4, kFrequency = 8 };

    std::uint32_t field(int index, Field field) const;
    void setField(int index, Field field, std::uint32_t value);

    Bytes bytes_{};
};

}  // namespace bridge
