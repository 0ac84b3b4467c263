#pragma once
// A language file holds the whole message table: one record per entry in index order, each a
// little-endian u16 byte count followed by that many Latin-1 bytes, nothing after the last.

#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>

namespace shell {

inline constexpr int kMessageCount = 188;
using MessageTexts = std::array<QString, kMessageCount>;

// No table unless the bytes hold exactly kMessageCount records.
std::optional<MessageTexts> parseLanguageFile(QByteArrayView bytes);

// The most bytes a well-formed file can have.
inline constexpr qint64 kMaxLanguageFileSize = kMessageCount * (2 + 0xFFFF);

}  // namespace shell
