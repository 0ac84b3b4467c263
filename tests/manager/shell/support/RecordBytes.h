#pragma once
// Builds record files for the tests field by field, straight from the layouts' tables.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>

namespace shelltest {

class RecordBytes {
public:
    RecordBytes& i16(std::int32_t value) { return raw(static_cast<std::uint16_t>(value), 2); }
    RecordBytes& i32(std::int64_t value) { return raw(static_cast<std::uint32_t>(value), 4); }
    // As this program writes texts: UTF-8.
    RecordBytes& text(const QString& value) { return counted(value.toUtf8()); }
    // As the original program wrote them: single bytes of its code page, given as they are.
    RecordBytes& ansiText(const QByteArray& bytes) { return counted(bytes); }
    RecordBytes& texts(int count, const QString& value = {})
    {
        for (int i = 0; i < count; ++i)
            text(value);
        return *this;
    }
    RecordBytes& fill(int count, char value)
    {
        bytes_.append(QByteArray(count, value));
        return *this;
    }
    RecordBytes& append(const QByteArray& more)
    {
        bytes_.append(more);
        return *this;
    }

    const QByteArray& bytes() const { return bytes_; }

private:
    RecordBytes& counted(const QByteArray& bytes)
    {
        i16(static_cast<std::int32_t>(bytes.size()));
        bytes_.append(bytes);
        return *this;
    }
    RecordBytes& raw(std::uint64_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes_.append(static_cast<char>((value >> (8 * i)) & 0xFF));
        return *this;
    }

    QByteArray bytes_;
};

// A run of bytes that repeats no simple value: (seed + 7 i) modulo 256.
inline QByteArray patternBytes(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((seed + 7 * i) & 0xFF);
    return bytes;
}

}  // namespace shelltest
