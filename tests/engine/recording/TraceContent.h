#pragma once

#include "iozelvark/protocol/HeaderImage.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zvtest {

// What a trace file holds: its header and its samples, frame by frame.
struct TraceContent {
    std::int64_t size = 0;
    iozelvark::protocol::HeaderImage header;
    std::vector<std::uint16_t> samples;
};

// The file as it lies on disk; empty when it cannot be read.
TraceContent readTraceContent(const QString& path);

// The simulated instrument's sample of a frame and channel.
std::uint16_t generatorSample(std::uint32_t frame, int channel);
// The frame the first sample of a trace's frame i comes from; -1 when the frame is no frame of
// the generator (zero fill, or samples that do not belong together).
std::int64_t generatorFrame(const std::vector<std::uint16_t>& samples, std::size_t frame, int channels);

}  // namespace zvtest
