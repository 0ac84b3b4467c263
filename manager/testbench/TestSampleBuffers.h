#pragma once

#include <array>

namespace testbench {

// The bridge's per-channel test records: zero-filled, handed over once, never read here.
class TestSampleBuffers {
public:
    static constexpr int kBuffers = 16;
    static constexpr int kValues = 1281;

    TestSampleBuffers() = default;
    TestSampleBuffers(const TestSampleBuffers&) = delete;
    TestSampleBuffers& operator=(const TestSampleBuffers&) = delete;

    float* buffer(int i) { return buffers_.at(static_cast<std::size_t>(i)).data(); }

private:
    std::array<std::array<float, kValues>, kBuffers> buffers_{};
};

}  // namespace testbench
