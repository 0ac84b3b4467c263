#pragma once

#include <vector>

class QMdiArea;

namespace shell {

// The main window's four ways of arranging its child windows. Minimised children line up along
// the bottom edge; tiling lines them up so and shares the area above them among the visible
// children that are not minimised, as a grid once there are four of them, none smaller than it
// can be; the cascade lines them up so too and steps the others down and right above them, each
// with its title bar in sight.
class MdiArrangement {
public:
    enum class Kind { Cascade = 0, TileHorizontal = 1, TileVertical = 2, ArrangeIcons = 3 };
    // The windows of each column, from the left, in creation order down each column.
    using Grid = std::vector<int>;

    static void arrange(QMdiArea& area, Kind kind);
    // Tiled vertically (side by side) the windows stand in columns of a few rows, tiled
    // horizontally in rows of a few columns; the last column takes what is left over.
    static Grid grid(int count, bool sideBySide);

private:
    static void cascade(QMdiArea& area);
    static void tile(QMdiArea& area, bool sideBySide);
    // Lines the minimised windows up in rows from the bottom edge up; the top of the highest row,
    // the area's height when none is minimised.
    static int arrangeIcons(QMdiArea& area);
};

}  // namespace shell
