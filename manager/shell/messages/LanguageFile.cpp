/*
 * Reads length-prefixed texts in one pass and gives up on a short record or leftover bytes.
 */
#include "manager/shell/messages/LanguageFile.h"

namespace shell {

std::optional<MessageTexts> parseLanguageFile(QByteArrayView bytes)
{
    MessageTexts texts;
    qsizetype at = 0;
    for (QString& text : texts) {
        if (bytes.size() - at < 2)
            return std::nullopt;
        // Without the quint8 casts a byte of 0x80 or more would turn negative; bytes 2C 01 give
        // 300.
        const auto count = static_cast<qsizetype>(static_cast<quint8>(bytes[at]) | static_cast<quint8>(bytes[at + 1]) << 8);
        at += 2;
        if (bytes.size() - at < count)
            return std::nullopt;
        text = QString::fromLatin1(bytes.sliced(at, count));
        at += count;
    }
    if (at != bytes.size())
        return std::nullopt;
    return texts;
}

}  // namespace shell
