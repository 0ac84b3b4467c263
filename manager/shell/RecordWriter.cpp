/*
 * Appends values to bytes_ in little-endian order, whatever the host's own order. Floating-point
 * values go out as their bit patterns, and every write ends in writeBytes(), with no padding
 * between values.
 */
#include "manager/shell/RecordWriter.h"

#include <QtEndian>

#include <algorithm>

namespace shell {

void RecordWriter::writeI16(std::int16_t value)
{
    const std::int16_t stored = qToLittleEndian(value);
    writeBytes(&stored, sizeof stored);
}

void RecordWriter::writeI32(std::int32_t value)
{
    const std::int32_t stored = qToLittleEndian(value);
    writeBytes(&stored, sizeof stored);
}

void RecordWriter::writeF32(float value)
{
    writeI32(std::bit_cast<std::int32_t>(value));
}

void RecordWriter::writeF64(double value)
{
    const std::int64_t stored = qToLittleEndian(std::bit_cast<std::int64_t>(value));
    writeBytes(&stored, sizeof stored);
}

void RecordWriter::writeText(const QString& text)
{
    const QByteArray latin1 = text.toLatin1();
    // The length prefix has 16 bits, so a text of 70000 characters is cut to 65535.
    const qsizetype size = std::min<qsizetype>(latin1.size(), 0xFFFF);
    writeI16(static_cast<std::int16_t>(static_cast<std::uint16_t>(size)));
    writeBytes(latin1.constData(), size);
}

void RecordWriter::writeTextArray(std::int32_t lowerBound, const QStringList& texts)
{
    // Ten bytes precede the texts: two texts from lower bound 0 give 1, 2, 0.
    writeI16(1);
    writeI32(static_cast<std::int32_t>(texts.size()));
    writeI32(lowerBound);
    for (const QString& text : texts)
        writeText(text);
}

void RecordWriter::writeBytes(const void* data, qsizetype size)
{
    bytes_.append(static_cast<const char*>(data), size);
}

}  // namespace shell
