#include "platform/OleColor.h"

#include <array>

namespace platform {

namespace {

constexpr uint32_t rgb(uint32_t red, uint32_t green, uint32_t blue) {
    return red | (green << 8) | (blue << 16);
}

// The classic defaults of the 31 system colours (scroll bar .. menu bar), as colour references.
constexpr std::array<uint32_t, OleColor::kSystemColorCount> kSystemColors = {
    rgb(200, 200, 200),  // scroll bar
    rgb(0, 0, 0),        // desktop
    rgb(153, 180, 209),  // active caption
    rgb(191, 205, 219),  // inactive caption
    rgb(240, 240, 240),  // menu
    rgb(255, 255, 255),  // window
    rgb(100, 100, 100),  // window frame
    rgb(0, 0, 0),        // menu text
    rgb(0, 0, 0),        // window text
    rgb(0, 0, 0),        // caption text
    rgb(180, 180, 180),  // active border
    rgb(244, 247, 252),  // inactive border
    rgb(171, 171, 171),  // application workspace
    rgb(51, 153, 255),   // highlight
    rgb(255, 255, 255),  // highlight text
    rgb(240, 240, 240),  // button face
    rgb(160, 160, 160),  // button shadow
    rgb(109, 109, 109),  // grey text
    rgb(0, 0, 0),        // button text
    rgb(67, 78, 84),     // inactive caption text
    rgb(255, 255, 255),  // button highlight
    rgb(105, 105, 105),  // 3-D dark shadow
    rgb(227, 227, 227),  // 3-D light
    rgb(0, 0, 0),        // tooltip text
    rgb(255, 255, 225),  // tooltip background
    rgb(0, 0, 0),        // unused index 25
    rgb(0, 102, 204),    // hot-tracked item
    rgb(185, 209, 234),  // active caption gradient
    rgb(215, 228, 242),  // inactive caption gradient
    rgb(51, 153, 255),   // menu highlight
    rgb(240, 240, 240),  // menu bar
};

constexpr uint32_t kTypeMask = 0xFF000000u;
constexpr uint32_t kPaletteRgbType = 0x02000000u;
constexpr uint32_t kRgbMask = 0x00FFFFFFu;

}  // namespace

bool OleColor::isSystemColor(uint32_t oleColor) { return (oleColor & kSystemFlag) != 0; }

uint32_t OleColor::toColorRef(uint32_t oleColor) {
    if (isSystemColor(oleColor)) {
        const uint32_t index = oleColor & 0xFFu;
        return index < kSystemColors.size() ? kSystemColors[index] : 0;
    }
    const uint32_t type = oleColor & kTypeMask;
    // Without a palette, a palette-relative colour is its RGB part and a palette index is black.
    return type == 0 || type == kPaletteRgbType ? oleColor & kRgbMask : 0;
}

uint32_t OleColor::toArgb(uint32_t oleColor) {
    const uint32_t ref = toColorRef(oleColor);
    const uint32_t red = ref & 0xFFu;
    const uint32_t green = (ref >> 8) & 0xFFu;
    const uint32_t blue = (ref >> 16) & 0xFFu;
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

}  // namespace platform
