#pragma once

#include "iozelvark/protocol/HeaderImage.h"
#include "platform/files/File.h"

#include <QString>

#include <cstdint>
#include <span>

namespace iozelvark {

// A recording opened read-only by a reader of its own: its header, where its samples start
// and positional reads of whole frames. The header is checked before anything divides by its
// fields or walks its channel table.
class ExportSource {
public:
    enum class Opened { Ok, NotOpened, NotUsable };

    Opened open(const QString& path);
    const QString& path() const { return path_; }
    const protocol::HeaderImage& header() const { return header_; }
    std::int64_t size() const { return size_; }
    std::int64_t dataOffset() const { return dataOffset_; }
    int channels() const { return header_.channels(); }
    int rate() const { return header_.rate(); }
    std::int64_t frameBytes() const { return 2 * std::int64_t{channels()}; }
    // The channel-kind mask its descriptors name.
    std::uint16_t kindMask() const;
    // Seconds before its first sample: its lost samples at its rate.
    double lostTime() const;

    // Fills out with the samples from offset; false on a failed or short read.
    bool read(std::int64_t offset, std::span<std::uint16_t> out);

    // Tests: the next read of any source in the process fails.
    static void failNextRead();

private:
    bool usable() const;

    platform::File file_;
    QString path_;
    protocol::HeaderImage header_;
    std::int64_t size_ = 0;
    std::int64_t dataOffset_ = 0;
};

}  // namespace iozelvark
