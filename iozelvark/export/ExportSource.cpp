/*
 * Opens a recording, checks its header and serves sample reads at byte offsets. open() must return
 * Ok before the other values are used, because the data offset is set only then.
 */
#include "iozelvark/export/ExportSource.h"

#include "iozelvark/link/ChannelLabels.h"
#include "iozelvark/link/HeaderMeasures.h"
#include "shared/TraceIdentity.h"

#include <QFile>

#include <atomic>

namespace iozelvark {

namespace {

std::atomic<bool> g_failNextRead{false};

}  // namespace

ExportSource::Opened ExportSource::open(const QString& path)
{
    path_ = path;
    if (!file_.openForReading(QFile::encodeName(path).toStdString()))
        return Opened::NotOpened;
    const std::int64_t read = file_.readAt(0, header_.bytes());
    // Needed by usable(), which compares the data offset with it. Samples appended after this
    // point are not counted.
    size_ = file_.size();
    if (read != static_cast<std::int64_t>(header_.bytes().size()) || !usable())
        return Opened::NotUsable;
    dataOffset_ = static_cast<std::int64_t>(HeaderMeasures::dataOffset(header_));
    return Opened::Ok;
}

bool ExportSource::usable() const
{
    // A file that ends right after its header passes, with no samples to read.
    return header_.carriesTraceIdentity() && shared::usableChannelsAndRate(header_.channels(), header_.rate())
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
    // The exchange clears the flag as it is read, so one request fails exactly one read.
    if (g_failNextRead.exchange(false))
        return false;
    const std::span<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(out.data()), out.size_bytes());
    // The bytes land in the samples unconverted, and a short read counts as failure.
    return file_.readAt(offset, bytes) == static_cast<std::int64_t>(bytes.size());
}

void ExportSource::failNextRead()
{
    g_failNextRead = true;
}

}  // namespace iozelvark
