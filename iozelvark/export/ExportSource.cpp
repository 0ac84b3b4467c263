#include "iozelvark/export/ExportSource.h"

#include "iozelvark/link/ChannelLabels.h"
#include "iozelvark/link/HeaderMeasures.h"

#include <atomic>

namespace iozelvark {

namespace {

std::atomic<bool> g_failNextRead{false};

}  // namespace

ExportSource::Opened ExportSource::open(const QString& path)
{
    path_ = path;
    file_.setFileName(path);
    if (!file_.exists() || !file_.open(QIODevice::ReadOnly))
        return Opened::NotOpened;
    const auto image = header_.bytes();
    const qint64 read = file_.read(reinterpret_cast<char*>(image.data()), static_cast<qint64>(image.size()));
    size_ = file_.size();
    if (read != static_cast<qint64>(image.size()) || !usable())
        return Opened::NotUsable;
    dataOffset_ = static_cast<std::int64_t>(HeaderMeasures::dataOffset(header_));
    return Opened::Ok;
}

bool ExportSource::usable() const
{
    return header_.carriesIdentityMarker() && channels() >= 1 && channels() <= kMostChannels && rate() != 0
        && HeaderMeasures::dataOffset(header_) <= static_cast<std::uint64_t>(size_);
}

std::uint16_t ExportSource::kindMask() const
{
    return ChannelLabels::labelsToKindMask(header_.channelTable(), channels());
}

double ExportSource::lostTime() const
{
    return HeaderMeasures::lostTime(header_, rate());
}

bool ExportSource::read(std::int64_t offset, std::span<std::uint16_t> out)
{
    if (g_failNextRead.exchange(false))
        return false;
    const auto bytes = static_cast<qint64>(out.size_bytes());
    return file_.seek(offset) && file_.read(reinterpret_cast<char*>(out.data()), bytes) == bytes;
}

void ExportSource::failNextRead()
{
    g_failNextRead = true;
}

}  // namespace iozelvark
