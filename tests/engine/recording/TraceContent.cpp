/*
 * Reads a trace file into header and samples, and matches samples with the simulated instrument's
 * pattern. Each generated sample encodes its frame and channel, which lets a test tell where a
 * stored frame came from.
 */
#include "tests/engine/recording/TraceContent.h"

#include <QFile>

namespace zvtest {

namespace {

constexpr int kGeneratorBase = 16384;
constexpr int kGeneratorStep = 16;
constexpr std::uint32_t kGeneratorFrames = 2048;

}  // namespace

TraceContent readTraceContent(const QString& path)
{
    TraceContent content;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return content;
    content.size = file.size();
    const auto header = content.header.bytes();
    file.read(reinterpret_cast<char*>(header.data()), static_cast<qint64>(header.size()));
    const QByteArray rest = file.readAll();
    // Samples lie low byte first; an odd last byte is dropped.
    for (qsizetype i = 0; i + 1 < rest.size(); i += 2)
        content.samples.push_back(static_cast<std::uint16_t>(static_cast<std::uint8_t>(rest[i]) | static_cast<std::uint8_t>(rest[i + 1]) << 8));
    return content;
}

std::uint16_t generatorSample(std::uint32_t frame, int channel)
{
    // Frame 3, channel 2 gives 16384 + 48 + 2 = 16434. The pattern repeats after 2048 frames, so
    // generatorFrame finds 2 for frame 2050.
    return static_cast<std::uint16_t>(kGeneratorBase + kGeneratorStep * (frame % kGeneratorFrames) + channel);
}

std::int64_t generatorFrame(const std::vector<std::uint16_t>& samples, std::size_t frame, int channels)
{
    const std::size_t first = frame * static_cast<std::size_t>(channels);
    // Channel 0 adds nothing to the tag, so its sample must be a whole number of steps above the
    // base.
    const int tagged = samples[first] - kGeneratorBase;
    if (tagged < 0 || tagged % kGeneratorStep != 0)
        return -1;
    const auto index = static_cast<std::uint32_t>(tagged / kGeneratorStep);
    for (int c = 0; c < channels; ++c) {
        if (samples[first + static_cast<std::size_t>(c)] != generatorSample(index, c))
            return -1;
    }
    return index;
}

}  // namespace zvtest
