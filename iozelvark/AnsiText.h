#pragma once

#include "shared/NameData.h"
#include "shared/Windows1252.h"

#include <QString>

#include <string_view>

namespace iozelvark {

// Texts as the instrument and the files hold them, one byte a character in its code page.
inline QString fromAnsi(std::string_view text)
{
    return shared::Windows1252::decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

inline QString fromAnsi(const shared::NameData::Text& text)
{
    return fromAnsi(std::string_view(text.data(), text.size()));
}

}  // namespace iozelvark
