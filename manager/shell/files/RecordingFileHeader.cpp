/*
 * Reads the header once in the constructor and keeps it with the file's size; the file is closed
 * again when the constructor ends. The later questions are answered from that copy, so they do not
 * notice a file that has grown since.
 */
#include "manager/shell/files/RecordingFileHeader.h"

#include "iozelvark/link/HeaderMeasures.h"
#include "shared/TraceIdentity.h"

#include <QFile>

namespace shell {

RecordingFileHeader::RecordingFileHeader(const QString& path)
{
    QFile file(path);
    readable_ = file.open(QIODevice::ReadOnly);
    if (!readable_) {
        error_ = file.errorString();
        return;
    }
    size_ = file.size();
    const auto bytes = header_.bytes();
    const auto wanted = static_cast<qint64>(bytes.size());
    complete_ = file.read(reinterpret_cast<char*>(bytes.data()), wanted) == wanted;
}

bool RecordingFileHeader::usable() const
{
    return complete_ && header_.carriesTraceIdentity() && shared::usableChannelsAndRate(header_.channels(), header_.rate())
           && iozelvark::HeaderMeasures::dataOffset(header_) <= static_cast<std::uint64_t>(size_);
}

std::uint64_t RecordingFileHeader::framesHeld() const
{
    if (!usable())
        return 0;
    // usable() has ensured that the offset is not beyond the size, so this cannot wrap below zero.
    const std::uint64_t sampleBytes = static_cast<std::uint64_t>(size_) - iozelvark::HeaderMeasures::dataOffset(header_);
    // Two bytes a sample: with 4 channels a frame takes 8 bytes, and 20 bytes hold 2 whole frames.
    return sampleBytes / (header_.channels() * 2u);
}

}  // namespace shell
