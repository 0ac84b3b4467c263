// The settings file's decoders: the record of layout 3 and the two earlier layouts that are
// converted from. A record of layout 3 that decodes must come back unchanged through its
// encoder. The input is the whole file.

#include "manager/shell/IniSettingsCodec.h"
#include "manager/shell/OldSettings.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    shell::decodeOldSettings(bytes, 1);
    shell::decodeOldSettings(bytes, 2);
    const std::optional<shell::IniSettings> settings = shell::decodeIniSettings(bytes);
    if (!settings)
        return 0;
    const QByteArray encoded = shell::encodeIniSettings(*settings);
    const std::optional<shell::IniSettings> again = shell::decodeIniSettings(encoded);
    if (!again || shell::encodeIniSettings(*again) != encoded)
        std::abort();
    return 0;
}
