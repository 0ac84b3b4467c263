#pragma once

#include "shared/TraceIdentity.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zvtest {

// A small test recording as the test bench saves one: a header image with the tester's
// identity text, the channel count, the rate, the word-swapped serial and the result records of
// channels 0..7, then a few sample bytes.
struct TestRecording {
    static constexpr std::size_t kHeaderSize = shared::kTraceHeaderBytes;

    // Stored word-swapped unless told otherwise; empty leaves the field zero.
    std::string identity{shared::kTesterIdentity};
    bool identitySwapped = true;
    std::uint16_t channels = 3;
    std::uint16_t rate = 128;
    std::string serial = "QMA/2002";
    std::size_t sampleBytes = 64;

    // The float that result record (channel, step) carries for table t.
    static float result(int channel, int step, int table);

    std::vector<std::uint8_t> bytes() const;
    void write(const std::string& path) const;
};

std::vector<std::uint8_t> readFile(const std::string& path);

}  // namespace zvtest
