#pragma once
// Texts of a fixed width inside packed blocks, as the instrument holds them: Windows-1252 (a
// character it lacks becomes "?"), left-aligned, blank-padded, cut at the width, no terminator.

#include "shared/Windows1252.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <span>

namespace shell {

inline void setFixedText(std::span<char> field, const QString& text)
{
    const QByteArray bytes = shared::Windows1252::encode(text);
    const auto size = std::min<std::size_t>(static_cast<std::size_t>(bytes.size()), field.size());
    std::fill(std::copy_n(bytes.constData(), size, field.begin()), field.end(), ' ');
}

// All Width bytes, padding included.
template <std::size_t Width>
QString fixedText(const char (&field)[Width])
{
    return shared::Windows1252::decode(QByteArrayView(field, static_cast<qsizetype>(Width)));
}

}  // namespace shell
