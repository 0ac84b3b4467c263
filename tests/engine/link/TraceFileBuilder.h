#pragma once

#include "iozelvark/protocol/HeaderImage.h"

#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

namespace zvtest {

// A small ".trc" for the file road: a marked header with a sector table, channel labels and
// site texts, then zeroed samples. Each setter changes one field; write() puts the file down.
class TraceFileBuilder {
public:
    TraceFileBuilder();

    TraceFileBuilder& channels(std::uint16_t count);
    TraceFileBuilder& rate(std::uint16_t hz);
    TraceFileBuilder& model(std::uint16_t code);
    TraceFileBuilder& serial(std::string_view text);
    TraceFileBuilder& lostSamples(std::uint32_t count);
    TraceFileBuilder& site(std::string_view text);
    TraceFileBuilder& polyDataSector(std::uint32_t sector);
    // The positive label of descriptor i, as the label table spells it.
    TraceFileBuilder& label(std::size_t descriptor, std::string_view text);
    TraceFileBuilder& unmarked();
    // Marks the header as calibrated from its descriptors (word 0x405A).
    TraceFileBuilder& calibrated();
    TraceFileBuilder& sampleBytes(std::size_t count);

    // The file's bytes at path; false when it cannot be written.
    bool write(const QString& path) const;

private:
    iozelvark::protocol::HeaderImage header_;
    std::size_t sampleBytes_ = 0;
};

}  // namespace zvtest
