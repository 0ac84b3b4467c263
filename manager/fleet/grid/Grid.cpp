/*
 * A table widget driven through a current cell, row_ and col_, which the cell property methods
 * read and write. Item roles hold the exact text, alignment number and OLE colour, while Qt's own
 * text, alignment and background are derived from them at each change. Changes to the size of the
 * grid end in placeHeader(), which fits the painted header row to the viewport. Outside the grid,
 * setters do nothing and getters return defaults.
 */
#include "manager/fleet/grid/Grid.h"

#include "manager/fleet/grid/FixedHeaderRow.h"
#include "manager/fleet/grid/GridCellDelegate.h"
#include "manager/shell/windows/Twips.h"
#include "platform/OleColor.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace fleet {

namespace {

// The cell's whole text, its grid alignment number and its OLE back colour.
constexpr int kTextRole = Qt::UserRole;
constexpr int kAlignmentRole = Qt::UserRole + 1;
constexpr int kBackColorRole = Qt::UserRole + 2;

// Without a NUL the text is returned unchanged; a leading NUL gives an empty cell.
QString shownPart(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

// General aligns numbers right and other texts left, vertically centred.
Qt::Alignment qtAlignment(int alignment, const QString& text)
{
    // General and numbers outside 0..8 are decided by the text; an empty text is no number, so it
    // goes left.
    if (alignment < Grid::LeftTop || alignment > Grid::RightBottom) {
        bool number = false;
        text.trimmed().toDouble(&number);
        return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
    static constexpr Qt::AlignmentFlag kHorizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static constexpr Qt::AlignmentFlag kVertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    // The numbers run down the vertical positions first: 5 gives 5 / 3 = 1, centre, and 5 % 3 = 2,
    // bottom.
    return kHorizontal[alignment / 3] | kVertical[alignment % 3];
}

QColor qtColor(std::uint32_t oleColor)
{
    return QColor::fromRgba(platform::OleColor::toArgb(oleColor));
}

}  // namespace

// The header row is a child of the viewport, so Qt deletes it with the grid; header_ doesn't own
// it.
Grid::Grid(QWidget* parent) : QTableWidget(parent), header_(new FixedHeaderRow(*this))
{
    setItemDelegate(new GridCellDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(shell::twipsToPixels(kRowHeightTwips));
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    // Scrolling by item makes the vertical scroll bar count rows, which TopRow() and setTopRow()
    // rely on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    // With tracking on, MouseMove is also emitted while no button is held.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // This also fires when setTopRow() changes the scroll bar's value, not just when the operator
    // scrolls.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit Scroll(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, header_, qOverload<>(&QWidget::update));
    // The header paints cells itself, so it has to be told when item data or the horizontal
    // position changes.
    connect(model(), &QAbstractItemModel::dataChanged, header_, qOverload<>(&QWidget::update));
    // With no rows yet, setCols() creates no items; setRows() then fills all four cells.
    setCols(2);
    setRows(2);
}

Grid::~Grid() = default;

void Grid::setRows(int rows)
{
    const int before = rowCount();
    setRowCount(std::max(rows, 0));
    fillNewCells(before, columnCount());
    // The current cell stays inside the grid after shrinking, and is 0 when no rows are left.
    row_ = std::clamp(row_, 0, std::max(rowCount() - 1, 0));
    placeHeader();
}

void Grid::setCols(int cols)
{
    const int before = columnCount();
    setColumnCount(std::max(cols, 0));
    // Widths are kept in twips beside Qt's pixel widths, so ColWidth() returns exactly what was
    // set, free of pixel rounding.
    colWidths_.resize(static_cast<std::size_t>(columnCount()), kColWidthTwips);
    for (int col = before; col < columnCount(); ++col)
        setColumnWidth(col, shell::twipsToPixels(kColWidthTwips));
    fillNewCells(rowCount(), before);
    col_ = std::clamp(col_, 0, std::max(columnCount() - 1, 0));
    placeHeader();
}

// New cells (rows from fromRow, columns from fromCol) start empty, generally aligned, not bold,
// fixed-coloured in row 0 and column 0.
void Grid::fillNewCells(int fromRow, int fromCol)
{
    for (int row = 0; row < rowCount(); ++row) {
        // Old rows start at the first new column, new rows at 0. Growing a 2 by 2 grid to 3 rows
        // calls this with (2, 2): rows 0 and 1 are passed over and row 2 gets both its cells.
        // Shrinking creates nothing.
        for (int col = row < fromRow ? fromCol : 0; col < columnCount(); ++col) {
            auto* item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled);
            item->setData(kTextRole, QString());
            item->setData(kAlignmentRole, static_cast<int>(General));
            item->setTextAlignment(qtAlignment(General, {}));
            const std::uint32_t back = row == 0 || col == 0 ? kBackColorFixed : kBackColor;
            item->setData(kBackColorRole, back);
            item->setBackground(qtColor(back));
            setItem(row, col, item);
        }
    }
}

void Grid::setRow(int row)
{
    row_ = std::clamp(row, 0, std::max(rowCount() - 1, 0));
}

void Grid::setCol(int col)
{
    col_ = std::clamp(col, 0, std::max(columnCount() - 1, 0));
}

int Grid::TopRow() const
{
    // The scroll bar's value is the topmost row, which lies under the header; at 0 the first row
    // below it is 1.
    return verticalScrollBar()->value() + 1;
}

void Grid::setTopRow(int row)
{
    // Brings the scroll bar's range up to date first, as setValue() would cut a row just added to
    // the old range.
    updateGeometries();
    verticalScrollBar()->setValue(row - 1);
}

int Grid::RowHeight(int) const
{
    return kRowHeightTwips;
}

int Grid::ColWidth(int col) const
{
    return col >= 0 && col < columnCount() ? colWidths_[static_cast<std::size_t>(col)] : 0;
}

void Grid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= columnCount())
        return;
    colWidths_[static_cast<std::size_t>(col)] = twips;
    setColumnWidth(col, shell::twipsToPixels(twips));
    header_->update();
}

QTableWidgetItem* Grid::cellAt(int row, int col) const
{
    return row >= 0 && row < rowCount() && col >= 0 && col < columnCount() ? item(row, col) : nullptr;
}

QString Grid::TextMatrix(int row, int col) const
{
    const QTableWidgetItem* item = cellAt(row, col);
    return item ? item->data(kTextRole).toString() : QString();
}

void Grid::setTextMatrix(int row, int col, const QString& text)
{
    QTableWidgetItem* item = cellAt(row, col);
    if (!item)
        return;
    item->setData(kTextRole, text);
    item->setText(shownPart(text));
    // General alignment depends on the text, so it is worked out again whenever the text changes.
    item->setTextAlignment(qtAlignment(item->data(kAlignmentRole).toInt(), text));
}

int Grid::CellAlignment() const
{
    const QTableWidgetItem* item = cellAt(row_, col_);
    return item ? item->data(kAlignmentRole).toInt() : General;
}

void Grid::setCellAlignment(int alignment)
{
    QTableWidgetItem* item = cellAt(row_, col_);
    if (!item)
        return;
    item->setData(kAlignmentRole, alignment);
    item->setTextAlignment(qtAlignment(alignment, item->data(kTextRole).toString()));
}

bool Grid::CellFontBold() const
{
    const QTableWidgetItem* item = cellAt(row_, col_);
    return item && item->font().bold();
}

void Grid::setCellFontBold(bool bold)
{
    QTableWidgetItem* item = cellAt(row_, col_);
    if (!item)
        return;
    QFont font = item->font();
    font.setBold(bold);
    item->setFont(font);
}

std::uint32_t Grid::CellBackColor() const
{
    const QTableWidgetItem* item = cellAt(row_, col_);
    return item ? item->data(kBackColorRole).toUInt() : kBackColor;
}

void Grid::setCellBackColor(std::uint32_t oleColor)
{
    QTableWidgetItem* item = cellAt(row_, col_);
    if (!item)
        return;
    item->setData(kBackColorRole, oleColor);
    item->setBackground(qtColor(oleColor));
}

void Grid::setRedraw(bool redraw)
{
    // Disabling updates also stops the header, a descendant of this widget.
    setUpdatesEnabled(redraw);
    if (redraw) {
        viewport()->update();
        header_->update();
    }
}

int Grid::rowAtPoint(int y) const
{
    if (rowCount() == 0 || y < 0)
        return -1;
    // Points in the header's height mean row 0, where rowAt() would name the scrolled row beneath.
    if (y < rowHeight(0))
        return 0;
    return rowAt(y);
}

void Grid::mousePressEvent(QMouseEvent* event)
{
    // The base class isn't called, so a press starts no table action; the click is handled on
    // release.
    event->accept();
}

// A click names its cell first; a click beside the cells changes nothing.
void Grid::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    const int row = rowAtPoint(at.y());
    const int col = columnAt(at.x());
    if (row < 0 || col < 0)
        return;
    // Set before the signal, since slots of Click() read the clicked cell from Row() and Col().
    row_ = row;
    col_ = col;
    emit Click();
}

void Grid::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void Grid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Buttons and modifiers are passed as Qt's own flag values.
    emit MouseMove(static_cast<int>(event->buttons()), static_cast<int>(event->modifiers()),
        shell::pixelsToTwips(at.x()), shell::pixelsToTwips(at.y()));
}

void Grid::keyPressEvent(QKeyEvent* event)
{
    // Bypasses the table's key handling, so arrow and page keys don't move within the grid and
    // unhandled keys go on to the parent.
    QWidget::keyPressEvent(event);
}

void Grid::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    placeHeader();
}

void Grid::placeHeader()
{
    // An empty grid has no row 0 to paint, so the header is hidden.
    header_->setVisible(rowCount() > 0);
    header_->setGeometry(0, 0, viewport()->width(), shell::twipsToPixels(kRowHeightTwips));
    header_->raise();
    header_->update();
}

}  // namespace fleet
