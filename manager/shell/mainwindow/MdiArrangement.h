#pragma once

class QMdiArea;

namespace shell {

// The main window's four ways of arranging its child windows. Tiling shares the area among the
// visible children that are not minimised; minimised children line up along the bottom edge.
class MdiArrangement {
public:
    enum class Kind { Cascade = 0, TileHorizontal = 1, TileVertical = 2, ArrangeIcons = 3 };

    static void arrange(QMdiArea& area, Kind kind);

private:
    static void tile(QMdiArea& area, bool sideBySide);
    static void arrangeIcons(QMdiArea& area);
};

}  // namespace shell
