#include "platform/OleColor.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(OleColor, TranslatesPlainAndSystemColours) {
    const struct {
        uint32_t ole;
        uint32_t argb;
    } cases[] = {
        {0x0000FF, 0xFFFF0000},    // red is the low byte
        {0xD0FFFF, 0xFFFFFFD0},    // pale yellow
        {0x80000005, 0xFFFFFFFF},  // window
        {0x80000008, 0xFF000000},  // window text
        {0x8000000F, 0xFFF0F0F0},  // button face
        {0x80000040, 0xFF000000},  // no such system colour
        {0x02123456, 0xFF563412},  // palette-relative: its RGB part
        {0x01000003, 0xFF000000},  // palette index without a palette
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OleColor::toArgb(c.ole), c.argb) << std::hex << c.ole;
    }
    EXPECT_TRUE(OleColor::isSystemColor(0x80000005));
    EXPECT_FALSE(OleColor::isSystemColor(0x00FFFFFF));
}

}  // namespace
}  // namespace platform
