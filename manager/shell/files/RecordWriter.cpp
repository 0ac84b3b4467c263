/*
 * Appends fields to one growing byte array in the layout that RecordReader expects. Numbers are
 * turned to little-endian and passed to writeBytes(), where all output ends up; no field carries a
 * tag or type, so the reading side must ask for the same fields in the same order.
 */
#include "manager/shell/files/RecordWriter.h"

#include <QtEndian>

#include <algorithm>

namespace shell {

namespace {

constexpr qsizetype kLongestText = 0xFFFF;

bool isContinuationByte(char byte)
{
    // The top two bits of a UTF-8 continuation byte are 10: for "é", C3 gives C0 and is a first
    // byte, A9 gives 80 and is not.
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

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
    const QByteArray utf8 = text.toUtf8();
    // If a two-byte character lies at offsets 65534 and 65535, the limit of 65535 would split it;
    // the loop steps back to 65534 and drops it whole.
    qsizetype size = std::min<qsizetype>(utf8.size(), kLongestText);
    // Cut before a character, not inside one, so that the text stays valid UTF-8.
    while (size < utf8.size() && size > 0 && isContinuationByte(utf8[size]))
        --size;
    writeI16(static_cast<std::int16_t>(static_cast<std::uint16_t>(size)));
    writeBytes(utf8.constData(), size);
}

void RecordWriter::writeTextArray(std::int32_t lowerBound, const QStringList& texts)
{
    // The dimension count; readTextArray() refuses any value but 1.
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
