/*
 * Feeds stored window boxes in twips through WindowPlacement::fitInside and checks the box that
 * comes back, at 15 twips a pixel. One table of cases runs against a screen with a panel on top,
 * and a second test takes a screen smaller than the minimum size.
 */
#include "manager/shell/windows/WindowPlacement.h"

#include <gtest/gtest.h>

#include <climits>

using shell::TwipsBox;
using shell::WindowPlacement;

namespace {

// A screen of 1024 x 768 pixels whose first 40 rows a panel keeps.
const QRect kAvailable(0, 40, 1024, 728);

struct Case {
    const char* what;
    TwipsBox stored;
    TwipsBox placed;
};

}  // namespace

// A box is top, left, height, width. In the third case the height of 4300 twips is 286.67 pixels
// and counts as 287, so the top ends at (768 - 287) * 15 and the bottom edge stays on the screen.
TEST(WindowPlacementTest, EveryStoredPlaceEndsInsideTheAvailableScreen)
{
    const QSize minimum(380, 87);
    const Case cases[] = {
        {"fits: kept to the twip", {1000, 2003, 6000, 9001}, {1000, 2003, 6000, 9001}},
        {"largest sizes", {0, 0, INT_MAX, INT_MAX}, {600, 0, 728 * 15, 1024 * 15}},
        {"far beyond the screen", {900000, 900000, 4300, 5700}, {(768 - 287) * 15, (1024 - 380) * 15, 4300, 5700}},
        {"negative sizes", {0, 0, -4300, -5700}, {600, 0, 87 * 15, 380 * 15}},
        {"smallest values", {INT_MIN, INT_MIN, INT_MIN, INT_MIN}, {600, 0, 87 * 15, 380 * 15}},
        {"above the panel", {0, 300, 4300, 5700}, {600, 300, 4300, 5700}},
    };
    for (const Case& c : cases) {
        const TwipsBox placed = WindowPlacement::fitInside(c.stored, kAvailable, minimum);
        EXPECT_EQ(placed.top, c.placed.top) << c.what;
        EXPECT_EQ(placed.left, c.placed.left) << c.what;
        EXPECT_EQ(placed.height, c.placed.height) << c.what;
        EXPECT_EQ(placed.width, c.placed.width) << c.what;
    }
}

TEST(WindowPlacementTest, ABoundsSmallerThanTheMinimumWins)
{
    const TwipsBox placed = WindowPlacement::fitInside({0, 0, 0, 0}, QRect(0, 0, 200, 50), QSize(380, 87));
    EXPECT_EQ(placed.width, 200 * 15);
    EXPECT_EQ(placed.height, 50 * 15);
}
