/*
 * Remembers the widest text reported through widenTo and gives it to the size hint of whichever
 * row is asked.
 */
#include "manager/shell/log/LogLineDelegate.h"

#include <algorithm>

namespace shell {

void LogLineDelegate::widenTo(int textWidth)
{
    widestText_ = std::max(widestText_, textWidth);
}

QSize LogLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const int sampleText = option.fontMetrics.horizontalAdvance(index.data().toString());
    // Swaps only the text part and keeps the base margins: hint 60, sample 50, widest 200 give
    // 210.
    size.setWidth(size.width() - sampleText + std::max(sampleText, widestText_));
    return size;
}

}  // namespace shell
