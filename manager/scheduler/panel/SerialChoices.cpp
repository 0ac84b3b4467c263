/*
 * Turns the device grid's serial keys into a list of readable choices, and the list's text back
 * into the serial an entry takes.
 */
#include "manager/scheduler/panel/SerialChoices.h"

#include "manager/fleet/grid/Grid.h"
#include "manager/fleet/list/FormLink.h"

#include <QComboBox>

namespace scheduler {

namespace {

const QString kPrompt = QStringLiteral("Select a Zelvark");

// Up to the first NUL, without the blanks that pad the key.
QString shownPart(const QString& key)
{
    // Without a NUL indexOf() gives -1, and left(-1) returns the whole key.
    QString shown = key.left(key.indexOf(QChar(u'\0')));
    while (shown.endsWith(u' '))
        shown.chop(1);
    return shown;
}

}  // namespace

QStringList SerialChoices::listedKeys(const fleet::Grid& deviceList)
{
    QStringList keys;
    for (int row = 1; row < deviceList.Rows(); ++row)
        keys.append(deviceList.TextMatrix(row, fleet::FormLink::kSerialColumn));
    return keys;
}

void SerialChoices::fill(QComboBox& list, const QStringList& keys)
{
    list.clear();
    list.addItem(kPrompt);
    for (const QString& key : keys)
        list.addItem(shownPart(key), key);
    list.setCurrentIndex(0);
}

std::optional<QString> SerialChoices::chosen(const QComboBox& list)
{
    const QString text = list.currentText();
    const int item = list.findText(text, Qt::MatchExactly);
    // Item 0 is the prompt; -1 means a typed text, which goes on to the padding below unless it is
    // blank.
    if (item == 0 || text.trimmed().isEmpty())
        return std::nullopt;
    if (item > 0)
        return list.itemData(item).toString();
    // A typed "AB12" gets 12 blanks behind it.
    return text.left(kSerialLength).leftJustified(kSerialLength, u' ');
}

}  // namespace scheduler
