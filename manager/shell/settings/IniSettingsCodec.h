#pragma once

#include "manager/shell/settings/IniSettings.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace shell {

// 6,154 bytes when every text is empty.
QByteArray encodeIniSettings(const IniSettings& settings);

// The record of layout 3 from the first byte on; nothing when the bytes run out or a count
// does not fit in them. Whether both version Integers agree is the caller's test.
std::optional<IniSettings> decodeIniSettings(QByteArrayView bytes);

}  // namespace shell
