/*
 * Turns fuzz inputs into files in one temporary folder, made on first use and removed when the
 * static is destroyed at a normal exit.
 */
#include "tests/fuzz/support/ScratchDir.h"

#include <QFile>

#include <vector>

namespace zvfuzz {

ScratchDir& ScratchDir::instance()
{
    static ScratchDir scratch;
    return scratch;
}

QString ScratchDir::path(const QString& name) const
{
    return dir_.filePath(name);
}

QString ScratchDir::write(const QString& name, std::span<const std::uint8_t> bytes) const
{
    const QString file = path(name);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    const auto size = static_cast<qint64>(bytes.size());
    // A count other than the full size, -1 included, gives an empty path, though a partly written
    // file may remain under that name.
    return out.write(reinterpret_cast<const char*>(bytes.data()), size) == size ? file : QString();
}

QString ScratchDir::writeTrace(const QString& name, std::span<const std::uint8_t> region) const
{
    std::vector<std::uint8_t> bytes(kTraceRegionOffset, 0);
    bytes.insert(bytes.end(), region.begin(), region.end());
    return write(name, bytes);
}

}  // namespace zvfuzz
