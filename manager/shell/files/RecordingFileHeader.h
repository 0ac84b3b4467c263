#pragma once

#include "iozelvark/protocol/HeaderImage.h"

#include <QString>

#include <cstdint>

namespace shell {

// A recording file's header as it stands on disk, read apart from the engine that opens the
// file, so that the shell can say what the file shows: why it did not open, or what it lacks.
class RecordingFileHeader {
public:
    explicit RecordingFileHeader(const QString& path);

    bool readable() const { return readable_; }
    // Why the file cannot be read, when it cannot.
    const QString& error() const { return error_; }
    qint64 size() const { return size_; }
    // The file is long enough for a whole header.
    bool complete() const { return complete_; }
    const iozelvark::protocol::HeaderImage& header() const { return header_; }
    // Its header is one this system writes or reads, with channels and a rate to count by, and
    // the file reaches where its samples begin.
    bool usable() const;
    // The whole frames the file holds past the start of its samples.
    std::uint64_t framesHeld() const;

private:
    bool readable_ = false;
    QString error_;
    qint64 size_ = 0;
    bool complete_ = false;
    iozelvark::protocol::HeaderImage header_;
};

}  // namespace shell
