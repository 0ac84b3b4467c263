/*
 * The flags are cleared after the base call, which fills the option from the cell's item data.
 */
#include "manager/fleet/grid/GridCellDelegate.h"

namespace fleet {

void GridCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~(QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_MouseOver);
}

}  // namespace fleet
