#include "manager/shell/mainwindow/MdiArrangement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace shell {

namespace {

QList<QMdiSubWindow*> children(QMdiArea& area, bool minimised)
{
    QList<QMdiSubWindow*> found;
    for (QMdiSubWindow* child : area.subWindowList(QMdiArea::CreationOrder)) {
        if (child->isVisible() && child->isMinimized() == minimised)
            found.append(child);
    }
    return found;
}

int offset(int length, int count, int index)
{
    return length * index / count;
}

// Splits length into count parts that differ by at most one pixel.
int share(int length, int count, int index)
{
    return offset(length, count, index + 1) - offset(length, count, index);
}

// Lengths that share total as evenly as the least lengths allow: one whose even share would be
// below its least takes its least, and the others share what is left.
std::vector<int> sharesOf(int total, const std::vector<int>& least)
{
    const std::size_t count = least.size();
    std::vector<bool> held(count, false);
    int rest = total;
    int sharing = static_cast<int>(count);
    for (bool changed = true; changed && sharing > 0;) {
        changed = false;
        for (std::size_t i = 0; i < count; ++i) {
            if (!held[i] && least[i] * sharing > rest) {
                held[i] = true;
                rest -= least[i];
                --sharing;
                changed = true;
            }
        }
    }
    std::vector<int> lengths(count);
    int index = 0;
    for (std::size_t i = 0; i < count; ++i)
        lengths[i] = held[i] ? least[i] : share(rest, sharing, index++);
    return lengths;
}

using LeastSizes = std::map<const QMdiSubWindow*, QSize>;

constexpr int kPlacings = 3;

// The first columns hold the fewest rows: the windows that need the most height go there. False
// when a window did not take the place it was given; its least size is then the size it took.
bool placeInGrid(QList<QMdiSubWindow*>& windows, LeastSizes& least, QSize space, bool sideBySide)
{
    std::stable_sort(windows.begin(), windows.end(),
        [&least](const QMdiSubWindow* a, const QMdiSubWindow* b) { return least[a].height() > least[b].height(); });
    const MdiArrangement::Grid rowsOf = MdiArrangement::grid(static_cast<int>(windows.size()), sideBySide);
    std::vector<std::vector<QMdiSubWindow*>> columns;
    std::vector<int> leastWidths;
    qsizetype next = 0;
    for (const int rows : rowsOf) {
        columns.emplace_back(windows.begin() + next, windows.begin() + next + rows);
        next += rows;
        int widest = 0;
        for (const QMdiSubWindow* window : columns.back())
            widest = std::max(widest, least[window].width());
        leastWidths.push_back(widest);
    }
    const std::vector<int> widths = sharesOf(space.width(), leastWidths);
    bool taken = true;
    int left = 0;
    for (std::size_t column = 0; column < columns.size(); ++column) {
        std::vector<int> leastHeights;
        for (const QMdiSubWindow* window : columns[column])
            leastHeights.push_back(least[window].height());
        const std::vector<int> heights = sharesOf(space.height(), leastHeights);
        int top = 0;
        for (std::size_t row = 0; row < heights.size(); ++row) {
            QMdiSubWindow* window = columns[column][row];
            const QRect cell(left, top, widths[column], heights[row]);
            window->setGeometry(cell);
            if (window->geometry() != cell) {
                least[window] = least[window].expandedTo(window->size());
                taken = false;
            }
            top += heights[row];
        }
        left += widths[column];
    }
    return taken;
}

// A cascaded window is no smaller than these parts of the area, so a long cascade starts again
// at the top left rather than shrinking every window to a strip.
constexpr int kCascadeLeastWidthPart = 2;
constexpr int kCascadeLeastHeightPart = 3;

// The shown windows that are not minimised, the one at the back first; a maximised one is
// restored, since the cascade sizes it.
QList<QMdiSubWindow*> cascadedChildren(QMdiArea& area)
{
    QList<QMdiSubWindow*> found;
    for (QMdiSubWindow* child : area.subWindowList(QMdiArea::StackingOrder)) {
        if (!child->isVisible() || child->isMinimized())
            continue;
        if (child->isMaximized())
            child->showNormal();
        found.append(child);
    }
    return found;
}

// The least size of every cascaded window. A window whose least length the area cannot hold
// stands apart and leaves the others' length alone.
QSize cascadeLeast(const QList<QMdiSubWindow*>& windows, QSize space)
{
    QSize least(space.width() / kCascadeLeastWidthPart, space.height() / kCascadeLeastHeightPart);
    for (const QMdiSubWindow* window : windows) {
        const QSize own = window->minimumSize();
        least.rwidth() = std::max(least.width(), own.width() <= space.width() ? own.width() : 0);
        least.rheight() = std::max(least.height(), own.height() <= space.height() ? own.height() : 0);
    }
    return least;
}

// One title bar: a step down the cascade leaves the title bar of the window behind in sight.
int cascadeStep(const QMdiSubWindow& window)
{
    QStyleOptionTitleBar title;
    title.initFrom(&window);
    return std::max(1, window.style()->pixelMetric(QStyle::PM_TitleBarHeight, &title, &window));
}

// At the place, or as near it as keeps the window in the area; a window that holds itself larger
// than the area keeps its title bar and its buttons at the right end in sight.
void placeCascaded(QMdiSubWindow& window, const QRect& place, QSize space)
{
    window.setGeometry(place);
    const QSize taken = window.size();
    const int x = std::min(place.x(), space.width() - taken.width());
    const int y = std::max(0, std::min(place.y(), space.height() - taken.height()));
    if (window.pos() != QPoint(x, y))
        window.move(x, y);
}

}  // namespace

MdiArrangement::Grid MdiArrangement::grid(int count, bool sideBySide)
{
    Grid cells;
    if (count <= 0)
        return cells;
    // As near a square as whole rows allow: side by side, columns of root rows each; stacked,
    // the grid turned round into root columns of wide windows.
    const int root = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(count))));
    const int columns = sideBySide ? count / root : root;
    const int down = sideBySide ? root : count / root;
    for (int column = 0; column < columns; ++column)
        cells.push_back(column + 1 < columns ? down : count - down * (columns - 1));
    return cells;
}

void MdiArrangement::arrange(QMdiArea& area, Kind kind)
{
    switch (kind) {
    case Kind::Cascade:
        cascade(area);
        break;
    case Kind::TileHorizontal:
        tile(area, false);
        break;
    case Kind::TileVertical:
        tile(area, true);
        break;
    case Kind::ArrangeIcons:
        arrangeIcons(area);
        break;
    }
}

void MdiArrangement::tile(QMdiArea& area, bool sideBySide)
{
    // The tiles share what the row of minimised windows leaves, so every icon stays in sight.
    const QSize space(area.viewport()->width(), arrangeIcons(area));
    QList<QMdiSubWindow*> windows = children(area, false);
    LeastSizes least;
    for (QMdiSubWindow* window : windows) {
        if (window->isMaximized())
            window->showNormal();
        least[window] = window->minimumSize();
    }
    // A window that holds itself larger than it tells is placed again at the size it took.
    for (int pass = 0; pass < kPlacings; ++pass) {
        if (placeInGrid(windows, least, space, sideBySide))
            break;
    }
}

// Each window one step below and right of the one under it, in stacking order so the front one
// stays in front and every title bar shows; all of one size, the one that lets the last step end
// in the far corner of what the row of minimised windows leaves, so the cascade fills that and
// covers no minimised window.
void MdiArrangement::cascade(QMdiArea& area)
{
    const QSize space(area.viewport()->width(), arrangeIcons(area));
    const QList<QMdiSubWindow*> windows = cascadedChildren(area);
    if (windows.isEmpty())
        return;
    const int step = cascadeStep(*windows.first());
    const QSize least = cascadeLeast(windows, space);
    const int steps = std::min({static_cast<int>(windows.size()), 1 + (space.width() - least.width()) / step,
        1 + (space.height() - least.height()) / step});
    const QSize size(space.width() - (steps - 1) * step, space.height() - (steps - 1) * step);
    for (int i = 0; i < windows.size(); ++i) {
        const int offset = (i % steps) * step;
        placeCascaded(*windows[i], QRect(QPoint(offset, offset), size), space);
    }
}

int MdiArrangement::arrangeIcons(QMdiArea& area)
{
    const QSize space = area.viewport()->size();
    int left = 0;
    int bottom = space.height();
    int top = space.height();
    for (QMdiSubWindow* icon : children(area, true)) {
        const QSize size = icon->size();
        if (left > 0 && left + size.width() > space.width()) {
            left = 0;
            bottom = top;
        }
        icon->move(left, bottom - size.height());
        top = std::min(top, bottom - size.height());
        left += size.width();
    }
    return std::max(0, top);
}

}  // namespace shell
