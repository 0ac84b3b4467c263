#pragma once

#include <QRect>
#include <QSize>

#include <cstdint>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace shell {

// A window's place in twips, in the order the stored records keep it.
struct TwipsBox {
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t height = 0;
    std::int32_t width = 0;
};

// Stored places come from files that may be damaged or from another screen: every one is
// brought inside what can be seen before a window takes it.
class WindowPlacement {
public:
    // The box sized between minimum and the bounds and moved so that all of it lies inside the
    // bounds (pixels). frame is what the window system adds around the stored size (its corner
    // is the frame's). A value that already fits is kept as stored; any other is in whole pixels.
    static TwipsBox fitInside(
        const TwipsBox& stored, const QRect& bounds, const QSize& minimum = {}, const QSize& frame = {});
    // What the window system adds around a top-level window's client area; nothing until it is
    // known.
    static QSize frameOf(QWidget& window);
    // Where a child of the main window's area may stand: from the area's origin, as far as the
    // available part of its screen reaches.
    static QRect childBounds(const QWidget& child);
    // What a child of a main window's area may take: what the area shows; empty while the area is
    // not shown and so has no size.
    static QSize roomInArea(const QMdiSubWindow& child);
    // Moves, and where it must shrinks, a child of a main window's area so that all of its frame
    // lies inside what the area shows; nothing while the area is not shown and so has no size.
    static void fitInArea(QMdiSubWindow& child);
    // The same for every child the area shows.
    static void fitShownChildren(QMdiArea& area);
};

}  // namespace shell
