/*
 * Decodes little-endian fields from a byte view by moving one position forward. Every read goes
 * through take(), which does the bounds check and hands out a pointer into the viewed bytes, so
 * those bytes must outlive the reader. Callers can read a whole record first and test ok() once
 * afterwards.
 */
#include "manager/shell/files/RecordReader.h"

#include "shared/Windows1252.h"

#include <QStringDecoder>
#include <QtEndian>

#include <bit>
#include <cstring>

namespace shell {

namespace {

// What this program writes is UTF-8; a text that is not valid UTF-8 comes from a file the
// original program wrote in its code page.
QString decodedText(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs as the result becomes a QString, so hasError() means something only
    // after this line.
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? shared::Windows1252::decode(bytes) : text;
}

}  // namespace

std::int16_t RecordReader::readI16()
{
    const char* data = take(2);
    return data ? qFromLittleEndian<std::int16_t>(data) : 0;
}

std::int32_t RecordReader::readI32()
{
    const char* data = take(4);
    return data ? qFromLittleEndian<std::int32_t>(data) : 0;
}

float RecordReader::readF32()
{
    return std::bit_cast<float>(readI32());
}

double RecordReader::readF64()
{
    const char* data = take(8);
    return std::bit_cast<double>(data ? qFromLittleEndian<std::int64_t>(data) : std::int64_t{0});
}

QString RecordReader::readText()
{
    // The length is stored as unsigned 16 bits: the bytes FE FF read as -2 and become 65534 here.
    // Without the cast, texts above 32767 bytes would fail in take().
    const qsizetype size = static_cast<std::uint16_t>(readI16());
    const char* data = take(size);
    return data ? decodedText(QByteArrayView(data, size)) : QString();
}

void RecordReader::readBytes(void* data, qsizetype size)
{
    if (const char* source = take(size))
        std::memcpy(data, source, static_cast<std::size_t>(size));
}

void RecordReader::skip(qsizetype size)
{
    take(size);
}

void RecordReader::skipTexts(int count)
{
    for (int i = 0; i < count && ok_; ++i)
        skip(static_cast<std::uint16_t>(readI16()));
}

std::optional<QStringList> RecordReader::readTextArray(std::int32_t& lowerBound)
{
    const std::int16_t dimensions = readI16();
    const std::uint32_t count = static_cast<std::uint32_t>(readI32());
    lowerBound = readI32();
    // With 10 bytes remaining, 5 elements pass and 6 fail. A negative count turns into a huge
    // unsigned one and fails too, before reserve() could ask for the memory.
    if (dimensions != 1 || count > static_cast<std::uint64_t>(remaining()) / 2)
        fail();
    if (!ok_)
        return std::nullopt;
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(count));
    for (std::uint32_t i = 0; i < count && ok_; ++i)
        texts.append(readText());
    return ok_ ? std::optional<QStringList>(std::move(texts)) : std::nullopt;
}

const char* RecordReader::take(qsizetype size)
{
    // Comparing with the remaining bytes, instead of adding size to the position, keeps a very
    // large size from overflowing the sum.
    if (!ok_ || size < 0 || size > bytes_.size() - position_) {
        ok_ = false;
        return nullptr;
    }
    const char* data = bytes_.data() + position_;
    position_ += size;
    return data;
}

}  // namespace shell
