#pragma once
// The shell's record files (settings, device configurations): fields one after the other with
// no gaps, little-endian; Integer and Boolean 16 bits, Long 32 bits, Single and Double IEEE.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <bit>
#include <cstdint>
#include <type_traits>

namespace shell {

// Fixed blocks are copied as they lie in memory, which is the file's byte order only here.
static_assert(std::endian::native == std::endian::little, "record blocks assume a little-endian host");

class RecordWriter {
public:
    void writeI16(std::int16_t value);
    void writeI32(std::int32_t value);
    void writeF32(float value);
    void writeF64(double value);
    // A u16 byte count, then the UTF-8 bytes; a text beyond 65,535 bytes is cut before the
    // character that would cross that count.
    void writeText(const QString& text);
    // One dimension: its element count, its lower bound, then the texts.
    void writeTextArray(std::int32_t lowerBound, const QStringList& texts);
    void writeBytes(const void* data, qsizetype size);

    template <typename Block>
    void writeBlock(const Block& block)
    {
        static_assert(std::is_trivially_copyable_v<Block>);
        writeBytes(&block, sizeof(Block));
    }

    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

}  // namespace shell
