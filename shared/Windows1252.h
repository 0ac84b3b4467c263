#pragma once
// The single-byte code page of the instrument's texts (site, alias, serial, ...) and of the files
// the original program wrote: Latin-1 but for 0x80-0x9F, which hold typographic characters (€, ‚,
// ‰, ™, ...). The engine, the bridge's callers and the program's records all convert through it,
// so that a text reads back as it was written wherever it went.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstddef>

namespace shared {

class Windows1252 {
public:
    // One byte per character; a character the code page lacks becomes "?".
    static QByteArray encode(const QString& text)
    {
        QByteArray bytes;
        bytes.reserve(text.size());
        qsizetype i = 0;
        while (i < text.size()) {
            const bool pair =
                text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
            // A character beyond the 16-bit plane is one "?", not two.
            bytes.append(pair ? '?' : byteOf(text.at(i).unicode()));
            i += pair ? 2 : 1;
        }
        return bytes;
    }

    // Bytes the code page leaves undefined keep their value as a code point.
    static QString decode(QByteArrayView bytes)
    {
        QString text(bytes.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            text[i] = QChar(characterOf(static_cast<unsigned char>(bytes[i])));
        return text;
    }

private:
    // 0x80-0x9F; the five bytes the code page leaves undefined map to themselves.
    static constexpr std::array<char16_t, 32> kHighControls = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    static constexpr char16_t kFirstHigh = 0x80;
    static constexpr char16_t kPastHigh = 0xA0;

    static char16_t characterOf(unsigned char byte)
    {
        if (byte >= kFirstHigh && byte < kPastHigh)
            return kHighControls[byte - kFirstHigh];
        return byte;
    }

    static char byteOf(char16_t character)
    {
        if (character < kFirstHigh || (character >= kPastHigh && character <= 0xFF))
            return static_cast<char>(character);
        for (std::size_t i = 0; i < kHighControls.size(); ++i) {
            if (kHighControls[i] == character)
                return static_cast<char>(kFirstHigh + i);
        }
        return '?';
    }
};

}  // namespace shared
