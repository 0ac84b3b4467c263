/*
 * Keeps the alarms in a bold list in the order they were added and hands their text back line by
 * line.
 */
#include "manager/alarms/alert/AlertList.h"

#include <QTime>

namespace alarms {

namespace {

constexpr double kPointSize = 9.75;

}  // namespace

AlertList::AlertList(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("ListAlarmActive"));
    QFont bold = font();
    bold.setPointSizeF(kPointSize);
    bold.setBold(true);
    setFont(bold);
}

void AlertList::addAlarm(const QTime& at, const QString& name)
{
    addItem(at.toString(QStringLiteral("hh:mm:ss")) + QStringLiteral("  ") + name);
    // The new item is the last one; the view scrolls it as near the top as the list's end allows.
    scrollToItem(item(count() - 1), QAbstractItemView::PositionAtTop);
}

QStringList AlertList::lines() const
{
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        texts.append(item(i)->text());
    return texts;
}

}  // namespace alarms
