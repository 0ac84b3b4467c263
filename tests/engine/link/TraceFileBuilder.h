#pragma once

#include "iozelvark/protocol/HeaderImage.h"
#include "shared/SystemTime.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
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
    // The header as a recording's end leaves it: finished, counting that many frames.
    TraceFileBuilder& finished(std::uint32_t samplesPerChannel);
    TraceFileBuilder& sampleBytes(std::size_t count);
    // The lost samples of that many seconds at the rate set.
    TraceFileBuilder& lostTime(double seconds);
    TraceFileBuilder& startTime(const shared::SystemTime& time);
    // frames frames of samples, each channel's value the level given above the instrument's
    // zero; replaces sampleBytes.
    TraceFileBuilder& samples(std::size_t frames, std::function<std::int32_t(std::size_t channel, std::size_t frame)> level);

    // The file's bytes at path; false when it cannot be written.
    bool write(const QString& path) const;

private:
    QByteArray sampleData() const;

    iozelvark::protocol::HeaderImage header_;
    std::size_t sampleBytes_ = 0;
    std::size_t frames_ = 0;
    std::function<std::int32_t(std::size_t, std::size_t)> level_;
};

}  // namespace zvtest
