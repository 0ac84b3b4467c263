#pragma once
// Texts of a fixed width inside packed blocks: Latin-1, left-aligned, blank-padded, cut at the
// width, no terminator.

#include <QString>

#include <algorithm>
#include <cstddef>

namespace shell {

template <std::size_t Width>
void setFixedText(char (&field)[Width], const QString& text)
{
    const QByteArray latin1 = text.toLatin1();
    const auto size = std::min<std::size_t>(static_cast<std::size_t>(latin1.size()), Width);
    std::fill(std::copy_n(latin1.constData(), size, field), field + Width, ' ');
}

// All Width bytes, padding included.
template <std::size_t Width>
QString fixedText(const char (&field)[Width])
{
    return QString::fromLatin1(field, static_cast<qsizetype>(Width));
}

}  // namespace shell
