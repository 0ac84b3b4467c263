/*
 * Paints the model's row 0 in a transparent child of the table's viewport. It draws through the
 * table's own delegate, so header cells take their look from the same item data as the rest.
 * Columns are placed by their viewport position, which follows horizontal scrolling.
 */
#include "manager/fleet/grid/FixedHeaderRow.h"

#include <QAbstractItemDelegate>
#include <QPainter>
#include <QTableView>

namespace fleet {

FixedHeaderRow::FixedHeaderRow(QTableView& view) : QWidget(view.viewport()), view_(view)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(false);
}

void FixedHeaderRow::paintEvent(QPaintEvent*)
{
    const QAbstractItemModel* model = view_.model();
    if (!model || model->rowCount() == 0)
        return;
    QPainter painter(this);
    const int height = view_.rowHeight(0);
    const auto gridColor = static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, &view_));
    for (int col = 0; col < model->columnCount(); ++col) {
        const QRect box(view_.columnViewportPosition(col), 0, view_.columnWidth(col), height);
        // Columns scrolled wholly out of sight on either side are skipped.
        if (box.right() < 0 || box.left() > width())
            continue;
        QStyleOptionViewItem option;
        option.initFrom(&view_);
        // The last pixel column and row of the box stay free for the two grid lines below.
        option.rect = box.adjusted(0, 0, -1, -1);
        option.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_MouseOver);
        option.features |= QStyleOptionViewItem::HasDisplay;
        view_.itemDelegate()->paint(&painter, option, model->index(0, col));
        painter.setPen(QColor::fromRgba(gridColor));
        painter.drawLine(box.topRight(), box.bottomRight());
        painter.drawLine(box.bottomLeft(), box.bottomRight());
    }
}

}  // namespace fleet
