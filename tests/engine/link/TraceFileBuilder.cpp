/*
 * Builds a recording file for tests in two parts: a header image kept in memory and the sample
 * bytes that follow it. The constructor fills the header with defaults, mostly through the same
 * setters the tests chain, so a test names just the fields it cares about and a later call
 * overrides an earlier one. The sample part is either a run of zero bytes or the output of a level
 * function, which is first called when the file is written. lostTime() reads the rate back from
 * the header, so its place in the chain matters.
 */
#include "tests/engine/link/TraceFileBuilder.h"

#include "iozelvark/naming/BcdConversion.h"
#include "iozelvark/protocol/ByteOrder.h"
#include "shared/IdentityMarker.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>

namespace zvtest {

namespace {

using iozelvark::protocol::SectorEntry;

// Stride in bytes between two descriptors of the channel table: descriptor 2 starts at byte 64.
constexpr std::size_t kDescriptorSize = 32;
// Shared by the constructor and polyDataSector(), so that the setter replaces the default entry
// instead of adding a second one.
constexpr std::size_t kPolyDataRow = 6;
// A sample at rest.
constexpr std::int32_t kZero = 32768;

}  // namespace

TraceFileBuilder::TraceFileBuilder()
{
    header_.setIdentity(shared::kIdentityMarker);
    header_.setSectorEntry(kPolyDataRow, SectorEntry::make("POLY DATA SECTOR", 64));
    header_.setSiteTitle("SITE NAME & DATA      ");
    header_.setNameData(shared::NameData::defaults());
    channels(3).rate(128).model(192).serial("QMA/0001");
    label(0, "NORTH ").label(1, "EAST  ").label(2, "UP    ");
}

TraceFileBuilder& TraceFileBuilder::channels(std::uint16_t count)
{
    header_.setChannels(count);
    return *this;
}

TraceFileBuilder& TraceFileBuilder::rate(std::uint16_t hz)
{
    header_.setRate(hz);
    return *this;
}

TraceFileBuilder& TraceFileBuilder::model(std::uint16_t code)
{
    header_.setModel(code);
    return *this;
}

TraceFileBuilder& TraceFileBuilder::serial(std::string_view text)
{
    header_.setSerialNumber(text);
    return *this;
}

TraceFileBuilder& TraceFileBuilder::lostSamples(std::uint32_t count)
{
    header_.setLostSamples(count);
    return *this;
}

TraceFileBuilder& TraceFileBuilder::site(std::string_view text)
{
    // The header takes the names as one block, so the block is read, changed and put back; the
    // other names keep their values.
    shared::NameData names = header_.nameData();
    names.site = shared::NameData::makeText(text);
    header_.setNameData(names);
    return *this;
}

TraceFileBuilder& TraceFileBuilder::polyDataSector(std::uint32_t sector)
{
    header_.setSectorEntry(kPolyDataRow, SectorEntry::make("POLY DATA SECTOR", sector));
    return *this;
}

TraceFileBuilder& TraceFileBuilder::label(std::size_t descriptor, std::string_view text)
{
    // Text past six characters is cut and shorter text is filled up with zero bytes, not blanks,
    // which is why the default labels are padded to six by hand.
    std::array<char, 6> stored{};
    std::copy_n(text.begin(), std::min(text.size(), stored.size()), stored.begin());
    iozelvark::protocol::swapTextPairs(stored);
    // There is no bounds check: the caller keeps descriptor * 32 + 6 within the channel table.
    std::copy(stored.begin(), stored.end(), header_.channelTable().begin() + static_cast<std::ptrdiff_t>(descriptor * kDescriptorSize));
    return *this;
}

TraceFileBuilder& TraceFileBuilder::calibrated()
{
    header_.setCalibrationFlag(1);
    return *this;
}

TraceFileBuilder& TraceFileBuilder::finished(std::uint32_t samplesPerChannel)
{
    header_.setFinishedFlag(1);
    // The count is taken as given and not compared with the frames passed to samples().
    header_.setSamplesPerChannel(samplesPerChannel);
    return *this;
}

TraceFileBuilder& TraceFileBuilder::unmarked()
{
    std::array<char, shared::kIdentityMarkerSize> other{};
    other.fill('#');
    header_.setIdentity(other);
    return *this;
}

TraceFileBuilder& TraceFileBuilder::sampleBytes(std::size_t count)
{
    // Counts only while no level function is set, since sampleData() looks at that first.
    sampleBytes_ = count;
    return *this;
}

TraceFileBuilder& TraceFileBuilder::lostTime(double seconds)
{
    // Rounds to the nearest sample with the rate set so far: 0.5 s at 128 Hz gives 64. A rate()
    // later in the chain leaves this count as it is.
    return lostSamples(static_cast<std::uint32_t>(std::lround(seconds * header_.rate())));
}

TraceFileBuilder& TraceFileBuilder::startTime(const shared::SystemTime& time)
{
    header_.setStartTime(iozelvark::systemTimeToBCD(time));
    return *this;
}

TraceFileBuilder& TraceFileBuilder::samples(
    std::size_t frames, std::function<std::int32_t(std::size_t channel, std::size_t frame)> level)
{
    frames_ = frames;
    // The function is kept and runs during write(), so whatever it captures by reference must live
    // until then. The channel count is read then too, so channels() may follow this call.
    level_ = std::move(level);
    return *this;
}

QByteArray TraceFileBuilder::sampleData() const
{
    if (!level_)
        return QByteArray(static_cast<qsizetype>(sampleBytes_), '\0');
    const std::size_t channels = header_.channels();
    // Two bytes a sample, all channels of one frame side by side: 10 frames of 3 channels take 60
    // bytes.
    QByteArray data(static_cast<qsizetype>(frames_ * channels * 2), '\0');
    auto* out = reinterpret_cast<unsigned char*>(data.data());
    for (std::size_t frame = 0; frame < frames_; ++frame) {
        for (std::size_t channel = 0; channel < channels; ++channel) {
            // Level 0 becomes 0x8000, stored low byte first as 00 80. Levels outside the 16-bit
            // range stick at its ends: 40000 would be 72768 and is stored as 65535.
            const auto value = static_cast<std::uint16_t>(std::clamp(kZero + level_(channel, frame), 0, 0xFFFF));
            *out++ = static_cast<unsigned char>(value & 0xFFu);
            *out++ = static_cast<unsigned char>(value >> 8);
        }
    }
    return data;
}

bool TraceFileBuilder::write(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const auto bytes = header_.bytes();
    const QByteArray samples = sampleData();
    // A short write counts as failure, and the samples are tried only after the whole header went
    // out.
    return file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()))
            == static_cast<qint64>(bytes.size())
        && file.write(samples) == samples.size();
}

}  // namespace zvtest
