#include "manager/devicewindow/toolbars/ToolBarRows.h"

#include <QMainWindow>
#include <QToolBar>

#include <span>

namespace devicewindow {

namespace {

// The top bars in their order, each below the one before it when the rows stand apart.
const char* const kTopBars[] = {"ToolBarTop2", "ToolBarTop3", "ToolBarTop"};

}  // namespace

ToolBarRows::ToolBarRows(QMainWindow& window) : window_(window) {}

QToolBar* ToolBarRows::rowStart(const char* name) const
{
    return window_.findChild<QToolBar*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

void ToolBarRows::setOneRow(bool one)
{
    if (one == oneRow_)
        return;
    oneRow_ = one;
    for (const char* name : std::span(kTopBars).subspan(1)) {
        QToolBar* bar = rowStart(name);
        if (!bar)
            continue;
        if (one)
            window_.removeToolBarBreak(bar);
        else
            window_.insertToolBarBreak(bar);
    }
}

// Judged from the window's own height, not the central part's place: a window squeezed below its
// rows apart lays the central part nowhere.
int ToolBarRows::centralHeightApart() const
{
    if (!window_.centralWidget())
        return 0;
    int around = 0;
    for (const char* name : kTopBars) {
        const QToolBar* bar = rowStart(name);
        if (bar && !bar->isHidden())
            around += bar->sizeHint().height();
    }
    for (const QToolBar* bar : window_.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
        if (!bar->isHidden() && window_.toolBarArea(bar) == Qt::BottomToolBarArea)
            around += bar->sizeHint().height();
    }
    return window_.height() - around;
}

}  // namespace devicewindow
