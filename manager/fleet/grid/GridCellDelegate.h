#pragma once

#include <QStyledItemDelegate>

namespace fleet {

// Paints a grid cell with its own text, font, alignment and back colour only: no selection
// highlight, focus frame or hover look.
class GridCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace fleet
