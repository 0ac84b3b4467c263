#include "manager/shell/mainwindow/MdiArrangement.h"

#include <QMdiArea>
#include <QMdiSubWindow>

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
    QList<QMdiSubWindow*> windows = children(area, false);
    LeastSizes least;
    for (QMdiSubWindow* window : windows) {
        if (window->isMaximized())
            window->showNormal();
        least[window] = window->minimumSize();
    }
    // A window that holds itself larger than it tells is placed again at the size it took.
    for (int pass = 0; pass < kPlacings; ++pass) {
        if (placeInGrid(windows, least, area.viewport()->size(), sideBySide))
            break;
    }
}

// The platform's cascade sizes each window by what its content asks for, and a window laid out by
// hand (the test bench) asks for next to nothing: each takes at least the largest size the cascade
// gave, as far as the area reaches, and never less than its least.
void MdiArrangement::cascade(QMdiArea& area)
{
    area.cascadeSubWindows();
    const QList<QMdiSubWindow*> windows = children(area, false);
    QSize usable;
    for (const QMdiSubWindow* window : windows)
        usable = usable.expandedTo(window->size());
    const QSize space = area.viewport()->size();
    for (QMdiSubWindow* window : windows) {
        const QSize room(space.width() - window->x(), space.height() - window->y());
        window->resize(window->size().expandedTo(usable.boundedTo(room)).expandedTo(window->minimumSize()));
    }
}

void MdiArrangement::arrangeIcons(QMdiArea& area)
{
    const QSize space = area.viewport()->size();
    int left = 0;
    int bottom = space.height();
    for (QMdiSubWindow* icon : children(area, true)) {
        const QSize size = icon->size();
        if (left > 0 && left + size.width() > space.width()) {
            left = 0;
            bottom -= size.height();
        }
        icon->move(left, bottom - size.height());
        left += size.width();
    }
}

}  // namespace shell
