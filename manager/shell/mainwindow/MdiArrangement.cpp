#include "manager/shell/mainwindow/MdiArrangement.h"

#include <QMdiArea>
#include <QMdiSubWindow>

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

// Splits length into count parts that differ by at most one pixel.
int share(int length, int count, int index)
{
    return length * (index + 1) / count - length * index / count;
}

int offset(int length, int count, int index)
{
    return length * index / count;
}

}  // namespace

void MdiArrangement::arrange(QMdiArea& area, Kind kind)
{
    switch (kind) {
    case Kind::Cascade:
        area.cascadeSubWindows();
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
    const QList<QMdiSubWindow*> windows = children(area, false);
    const QSize space = area.viewport()->size();
    const int count = int(windows.size());
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* window = windows[i];
        if (window->isMaximized())
            window->showNormal();
        if (sideBySide)
            window->setGeometry(offset(space.width(), count, i), 0, share(space.width(), count, i), space.height());
        else
            window->setGeometry(0, offset(space.height(), count, i), space.width(), share(space.height(), count, i));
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
