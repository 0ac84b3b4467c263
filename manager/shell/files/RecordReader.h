#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <type_traits>

namespace shell {

// Reads the fields that RecordWriter writes. Every read is checked against the bytes that
// remain: the first one that would run past the end fails the reader for good, and every read
// after it yields zero or empty. Nothing is allocated beyond the bytes that remain.
class RecordReader {
public:
    explicit RecordReader(QByteArrayView bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    qsizetype remaining() const { return ok_ ? bytes_.size() - position_ : 0; }

    std::int16_t readI16();
    std::int32_t readI32();
    float readF32();
    double readF64();
    // UTF-8 when the bytes are valid UTF-8, else Windows-1252.
    QString readText();
    void readBytes(void* data, qsizetype size);
    void skip(qsizetype size);
    void skipTexts(int count);
    // A one-dimensional array of texts. Any other dimension count, or an element count that
    // the remaining bytes cannot hold (each element takes at least two), fails the reader.
    std::optional<QStringList> readTextArray(std::int32_t& lowerBound);

    template <typename Block>
    void readBlock(Block& block)
    {
        static_assert(std::is_trivially_copyable_v<Block>);
        readBytes(&block, sizeof(Block));
    }

    void fail() { ok_ = false; }

private:
    // The next size bytes, or nothing after failing the reader.
    const char* take(qsizetype size);

    QByteArrayView bytes_;
    qsizetype position_ = 0;
    bool ok_ = true;
};

}  // namespace shell
