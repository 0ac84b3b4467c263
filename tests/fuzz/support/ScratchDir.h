#pragma once

#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <span>

namespace zvfuzz {

// A folder of the fuzz process where each input becomes the file a reader opens.
class ScratchDir {
public:
    // Below this offset a trace file holds only zeros, which no reader looks at; the trace
    // targets take their input as the file from here on.
    static constexpr std::size_t kTraceRegionOffset = 0x4000;

    static ScratchDir& instance();

    QString path(const QString& name) const;
    // The bytes as the whole file name, replacing what was there; empty when it cannot be written.
    QString write(const QString& name, std::span<const std::uint8_t> bytes) const;
    // A trace file: kTraceRegionOffset zeros, then the bytes.
    QString writeTrace(const QString& name, std::span<const std::uint8_t> region) const;

private:
    ScratchDir() = default;

    QTemporaryDir dir_;
};

}  // namespace zvfuzz
