#pragma once

#include <QStyledItemDelegate>

namespace shell {

// Draws the log's lines as wide as the widest one, so that the list, which sizes every row by
// one sample row, scrolls to the end of any line instead of cutting it.
class LogLineDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Makes room for a line whose text is that many pixels wide.
    void widenTo(int textWidth);
    void reset() { widestText_ = 0; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int widestText_ = 0;
};

}  // namespace shell
