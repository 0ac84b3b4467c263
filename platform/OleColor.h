#pragma once

#include <cstdint>

namespace platform {

// OLE_COLOR values: red + 256 x green + 65,536 x blue, or a system colour when the top bit is
// set (low byte = index of the system colour). Translation uses one fixed table, so every
// window of the program shows the same colours whatever the desktop theme.
class OleColor {
public:
    static constexpr uint32_t kSystemFlag = 0x80000000u;
    static constexpr uint32_t kSystemColorCount = 31;

    // The colour as 0x00BBGGRR (red in the low byte); unknown forms give black.
    static uint32_t toColorRef(uint32_t oleColor);
    // The colour as opaque 0xFFRRGGBB, the layout of a Qt QRgb.
    static uint32_t toArgb(uint32_t oleColor);
    static bool isSystemColor(uint32_t oleColor);
};

}  // namespace platform
