// The settings file's decoders: the record of layout 3 and the two earlier layouts that are
// converted from. A record of layout 3 that decodes must come back unchanged through its
// encoder. Every window place read goes through the placing code, which must put the window
// inside the screen whatever the file says. The input is the whole file.

#include "manager/shell/settings/IniSettingsCodec.h"
#include "manager/shell/settings/OldSettings.h"
#include "manager/shell/windows/Twips.h"
#include "manager/shell/windows/WindowPlacement.h"

#include <QByteArray>
#include <QRect>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

// A screen whose available part starts beside a panel, and the log window's minimum.
const QRect kAvailable(48, 24, 1232, 776);
const QSize kMinimum(380, 87);

void placeInside(std::int32_t top, std::int32_t left, std::int32_t height, std::int32_t width)
{
    const shell::TwipsBox place = shell::WindowPlacement::fitInside({top, left, height, width}, kAvailable, kMinimum);
    const QRect placed(shell::twipsToPixels(place.left), shell::twipsToPixels(place.top),
        shell::twipsToPixels(place.width), shell::twipsToPixels(place.height));
    if (!kAvailable.contains(placed) || placed.width() < kMinimum.width() || placed.height() < kMinimum.height())
        std::abort();
}

void placeEveryWindow(const shell::IniSettings& s)
{
    for (const shell::FormGeometry* window : shell::windowPlaces(s))
        placeInside(window->top, window->left, window->height, window->width);
}

void placeOldMainWindow(const std::optional<shell::OldSettings>& old)
{
    if (old)
        placeInside(old->mainTop, old->mainLeft, old->mainHeight, old->mainWidth);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    placeOldMainWindow(shell::decodeOldSettings(bytes, 1));
    placeOldMainWindow(shell::decodeOldSettings(bytes, 2));
    const std::optional<shell::IniSettings> settings = shell::decodeIniSettings(bytes);
    if (!settings)
        return 0;
    placeEveryWindow(*settings);
    const QByteArray encoded = shell::encodeIniSettings(*settings);
    const std::optional<shell::IniSettings> again = shell::decodeIniSettings(encoded);
    if (!again || shell::encodeIniSettings(*again) != encoded)
        std::abort();
    return 0;
}
