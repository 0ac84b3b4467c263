#include "tests/engine/link/TraceFileBuilder.h"

#include "iozelvark/protocol/ByteOrder.h"
#include "shared/IdentityMarker.h"

#include <QFile>

#include <algorithm>
#include <array>

namespace zvtest {

namespace {

using iozelvark::protocol::SectorEntry;

constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kPolyDataRow = 6;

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
    std::array<char, 6> stored{};
    std::copy_n(text.begin(), std::min(text.size(), stored.size()), stored.begin());
    iozelvark::protocol::swapTextPairs(stored);
    std::copy(stored.begin(), stored.end(), header_.channelTable().begin() + static_cast<std::ptrdiff_t>(descriptor * kDescriptorSize));
    return *this;
}

TraceFileBuilder& TraceFileBuilder::calibrated()
{
    header_.setCalibrationFlag(1);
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
    sampleBytes_ = count;
    return *this;
}

bool TraceFileBuilder::write(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const auto bytes = header_.bytes();
    const QByteArray samples(static_cast<qsizetype>(sampleBytes_), '\0');
    return file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()))
            == static_cast<qint64>(bytes.size())
        && file.write(samples) == samples.size();
}

}  // namespace zvtest
