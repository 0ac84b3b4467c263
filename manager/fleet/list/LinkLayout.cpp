/*
 * Sizes and places the list window and its controls in twips. load derives the widths from the
 * column table and returns the total, which the form keeps as its fixed width. After that the
 * window's height drives the rest: resize corrects an unwanted state or size one step per call,
 * and followHeight fits frame, grid and buttons once the size is right. fitRows works the other
 * way, from a number of rows out to the window.
 */
#include "manager/fleet/list/LinkLayout.h"

#include "manager/fleet/list/FormLink.h"
#include "manager/fleet/grid/Grid.h"
#include "manager/shell/windows/Twips.h"
#include "manager/shell/windows/WindowPlacement.h"

#include <QGroupBox>
#include <QMdiSubWindow>
#include <QPushButton>

#include <algorithm>
#include <numeric>

namespace fleet {

namespace {

constexpr int kFrameTop = 120;
constexpr int kUpdateTop = 300;
constexpr int kGridTop = 780;
constexpr int kButtonHeight = 375;
constexpr int kButtonWidth = 1500;
// From the frame's bottom edge up to the row buttons' top.
constexpr int kButtonsAboveFrameBottom = 600;

}  // namespace

LinkLayout::LinkLayout(FormLink& form)
    : form_(form),
      places_{TwipsPlace(form.subWindow()), TwipsPlace(form.FrameLink), TwipsPlace(form.MSHFlexGridLink),
          TwipsPlace(form.CommandUpdate), TwipsPlace(form.CommandSelectAll), TwipsPlace(form.CommandSelectInvert),
          TwipsPlace(form.CommandSelectNone)}
{
}

int LinkLayout::load(int top, int left)
{
    Grid& flexGrid = form_.MSHFlexGridLink;
    flexGrid.setCols(static_cast<int>(kColumnWidths.size()));
    flexGrid.setRows(1);
    for (std::size_t col = 0; col < kColumnWidths.size(); ++col)
        flexGrid.setColWidth(static_cast<int>(col), kColumnWidths[col]);

    const int gridWidth = std::accumulate(kColumnWidths.begin(), kColumnWidths.end(), 0) + kGridSlack;
    const int frameWidth = gridWidth + kFrameSlack;
    const int windowWidth = frameWidth + kWindowSlack;
    window().setTop(top);
    window().setLeft(left);
    window().setHeight(kLoadHeight);
    window().setWidth(windowWidth);
    frame().setTop(kFrameTop);
    frame().setLeft(kMargin);
    frame().setWidth(frameWidth);
    grid().setTop(kGridTop);
    grid().setLeft(kMargin);
    grid().setWidth(gridWidth);
    update().setTop(kUpdateTop);
    update().setLeft(kMargin);
    update().setWidth(gridWidth);
    update().setHeight(kButtonHeight);
    // Needs the left and width of the update button, from which two of the row buttons take their
    // place.
    placeButtons();
    followHeight();
    return windowWidth;
}

void LinkLayout::placeButtons()
{
    for (TwipsPlace* button : {&selectAll(), &selectInvert(), &selectNone()}) {
        button->setWidth(kButtonWidth);
        button->setHeight(kButtonHeight);
    }
    selectAll().setLeft(kMargin);
    // Centred on the update button: with a width of 9000 the offset from its left edge is 4500 -
    // 750 = 3750.
    selectInvert().setLeft(update().left() + update().width() / 2 - selectInvert().width() / 2);
    selectNone().setLeft(update().left() + update().width() - selectNone().width());
}

void LinkLayout::resize()
{
    QMdiSubWindow& window = form_.subWindow();
    if (window.isMinimized()) {
        form_.hideAndRelease();
        return;
    }
    if (window.isMaximized()) {
        // The state change leads to another call of resize, which then checks the size.
        window.showNormal();
        return;
    }
    // A height just set reads back through TwipsPlace as exactly kLoadHeight, so rounding to
    // pixels does not lead into this branch again.
    if (this->window().height() < kLoadHeight)
        this->window().setHeight(kLoadHeight);
    else if (window.width() != heldWidth())
        window.resize(heldWidth(), window.height());
    else
        followHeight();
}

// The list's width, no more than the main area shows: its frame must stay where the operator can
// reach it.
int LinkLayout::heldWidth() const
{
    const int held = shell::twipsToPixels(form_.fixedWidth);
    const QSize room = shell::WindowPlacement::roomInArea(form_.subWindow());
    // An empty room sets no limit, since it would otherwise shrink the width to nothing.
    return room.isEmpty() ? held : std::min(held, room.width());
}

// The frame and the grid follow the window's height; the last column leaves room for a
// vertical scroll bar when not every row fits.
void LinkLayout::followHeight()
{
    frame().setHeight(window().height() - kFrameBelowWindow);
    grid().setHeight(frame().height() - kGridBelowFrame);
    // A frame height of 5000 puts the buttons at 4400; they end at 4775, 225 above the frame's
    // bottom edge.
    const int rowsTop = frame().height() - kButtonsAboveFrameBottom;
    for (TwipsPlace* button : {&selectAll(), &selectInvert(), &selectNone()})
        button->setTop(rowsTop);
    Grid& flexGrid = form_.MSHFlexGridLink;
    // The header counts as a row and its height stands for all of them: ten rows of 240 need a
    // grid higher than 2400.
    const bool allFit = grid().height() > flexGrid.RowHeight(0) * flexGrid.Rows();
    flexGrid.setColWidth(FormLink::kSelColumn, allFit ? kSelWidthAllFit : kSelWidthScrolled);
}

void LinkLayout::fitRows(int rows)
{
    // The extra 100 keeps the grid higher than the rows asked for: ten rows of 240 give 2500
    // against 2400, so followHeight finds that they all fit.
    grid().setHeight(form_.MSHFlexGridLink.RowHeight(0) * rows + 100);
    frame().setHeight(grid().height() + kGridBelowFrame);
    window().setHeight(frame().height() + kFrameBelowWindow);
}

}  // namespace fleet
