/*
 * Brings window places inside the room they have, in two separate ways. fitInside() works on
 * stored twips: it converts them to pixels, limits the sizes first and then the corner, and
 * converts back only what changed. fitInArea() works on a live child window and the viewport of
 * its area, and fitShownChildren() applies it to the children that stand freely there. The size is
 * settled before the position throughout, because the furthest allowed corner depends on it.
 */
#include "manager/shell/windows/WindowPlacement.h"

#include "manager/shell/windows/Twips.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace shell {

namespace {

// In 64 bits: a stored value may be anything a 32-bit field holds.
std::int64_t pixelsOf(std::int32_t twips)
{
    // Rounds to the nearest pixel, alike on both sides of zero. With 15 twips to a pixel, 22 gives
    // 1, 23 gives 2 and -23 gives -2.
    const std::int64_t half = kTwipsPerPixel / 2;
    const std::int64_t value = twips;
    return value >= 0 ? (value + half) / kTwipsPerPixel : -((-value + half) / kTwipsPerPixel);
}

// The stored value where it already stands on those pixels, so that it reads back unchanged.
std::int32_t twipsOf(std::int64_t pixels, std::int32_t stored)
{
    return pixelsOf(stored) == pixels ? stored : static_cast<std::int32_t>(pixels * kTwipsPerPixel);
}

// A size between its minimum and the room there is; the room wins when the minimum exceeds it.
std::int64_t fitSize(std::int64_t size, int minimum, int room)
{
    // Lowering the minimum to the room keeps the clamp's lower limit from passing its upper one,
    // which std::clamp does not allow.
    return std::clamp<std::int64_t>(size, std::min(minimum, room), room);
}

std::int64_t fitStart(std::int64_t start, std::int64_t size, int first, int room)
{
    // The size must already have been through fitSize() with the same room; otherwise the upper
    // limit could fall below first.
    return std::clamp<std::int64_t>(start, first, first + room - size);
}

}  // namespace

TwipsBox WindowPlacement::fitInside(const TwipsBox& stored, const QRect& bounds, const QSize& minimum, const QSize& frame)
{
    // A default QSize is -1 by -1; raised to zero, it takes nothing from the bounds.
    const QSize around = frame.expandedTo(QSize(0, 0));
    const int roomWidth = std::max(bounds.width() - around.width(), 1);
    const int roomHeight = std::max(bounds.height() - around.height(), 1);
    const std::int64_t width = fitSize(pixelsOf(stored.width), std::max(minimum.width(), 1), roomWidth);
    const std::int64_t height = fitSize(pixelsOf(stored.height), std::max(minimum.height(), 1), roomHeight);
    const std::int64_t left = fitStart(pixelsOf(stored.left), width, bounds.left(), roomWidth);
    const std::int64_t top = fitStart(pixelsOf(stored.top), height, bounds.top(), roomHeight);
    return TwipsBox{twipsOf(top, stored.top), twipsOf(left, stored.left), twipsOf(height, stored.height),
        twipsOf(width, stored.width)};
}

QSize WindowPlacement::frameOf(QWidget& window)
{
    // Asking for the id creates the native window, without which there is no frame to measure.
    window.winId();
    return window.frameGeometry().size() - window.geometry().size();
}

QRect WindowPlacement::childBounds(const QWidget& child)
{
    const QScreen* screen = child.screen() ? child.screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() : QSize(640, 480);
    return QRect(QPoint(0, 0), room);
}

QSize WindowPlacement::roomInArea(const QMdiSubWindow& child)
{
    const QMdiArea* area = child.mdiArea();
    // The empty QSize tells fitInArea() to leave the child alone.
    return area && area->isVisible() ? area->viewport()->size() : QSize();
}

void WindowPlacement::fitInArea(QMdiSubWindow& child)
{
    const QSize room = roomInArea(child);
    if (room.isEmpty())
        return;
    // With the size cut to the room, neither upper limit below is negative. In a room 800 wide, a
    // child 300 wide at x = 700 moves to 500.
    const QSize size = child.size().boundedTo(room);
    const QPoint at(std::clamp(child.x(), 0, room.width() - size.width()), std::clamp(child.y(), 0, room.height() - size.height()));
    if (at != child.pos() || size != child.size())
        child.setGeometry(QRect(at, size));
}

void WindowPlacement::fitShownChildren(QMdiArea& area)
{
    for (QMdiSubWindow* child : area.subWindowList()) {
        if (child->isVisible() && !child->isMaximized() && !child->isMinimized())
            fitInArea(*child);
    }
}

}  // namespace shell
