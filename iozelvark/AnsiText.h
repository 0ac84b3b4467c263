#pragma once

#include "shared/NameData.h"

#include <QString>

#include <string>

namespace iozelvark {

// Texts as the instrument and the files hold them, one byte a character.
inline QString fromAnsi(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString fromAnsi(const shared::NameData::Text& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace iozelvark
