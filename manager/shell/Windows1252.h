#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace shell {

// The single-byte code page of the instrument's texts and of the files the original program
// wrote: Latin-1 but for 0x80-0x9F, which hold typographic characters (€, ‚, ‰, ™, ...).
class Windows1252 {
public:
    // One byte per character; a character the code page lacks becomes "?".
    static QByteArray encode(const QString& text);
    // Bytes the code page leaves undefined keep their value as a code point.
    static QString decode(QByteArrayView bytes);
};

}  // namespace shell
