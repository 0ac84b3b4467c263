/*
 * Finds, fills and colours the rows of the device list's grid, which itself holds the state: a row
 * is open when its selection cell carries the open mark, and an instrument is looked up by the
 * text of its serial cell. Status codes pass through the status table, which picks text, column
 * and weight, before a shared routine formats and fills the cell. Marking a row open or closed
 * ends in repainting it.
 */
#include "manager/fleet/list/LinkRows.h"

#include "manager/fleet/list/FormLink.h"
#include "manager/fleet/grid/Grid.h"

namespace fleet {

int LinkRows::findRowBySerial(const QString& serial) const
{
    // The search leaves out row 0, so a result of 0 is free to mean that no row carries the
    // serial.
    for (int row = 1; row < grid_.Rows(); ++row) {
        if (grid_.TextMatrix(row, FormLink::kSerialColumn) == serial)
            return row;
    }
    return 0;
}

void LinkRows::setStatus(const QString& serial, std::int32_t status, const QString& text)
{
    const std::optional<LinkStatusTable::Entry> entry = statuses_.entry(status, text);
    if (!entry)
        return;
    if (const int row = findRowBySerial(serial); row != 0)
        writeStatus(row, *entry);
}

void LinkRows::showStatus(int row, std::int32_t status, const QString& text)
{
    if (const std::optional<LinkStatusTable::Entry> entry = statuses_.entry(status, text); entry && row > 0 && row < grid_.Rows())
        writeStatus(row, *entry);
}

void LinkRows::writeStatus(int row, const LinkStatusTable::Entry& entry)
{
    writeCell(row, entry.column, entry.text, entry.bold);
}

void LinkRows::writeCell(int row, int col, const QString& text, bool bold)
{
    // Alignment and weight apply to the current cell, so row and column must be set first; the
    // text is addressed by its own row and column.
    grid_.setRow(row);
    grid_.setCol(col);
    grid_.setCellAlignment(Grid::CenterCenter);
    grid_.setCellFontBold(bold);
    grid_.setTextMatrix(row, col, text);
}

void LinkRows::selectSingleRow(int row, bool open)
{
    if (row < 0 || row >= grid_.Rows() || grid_.Rows() < 2)
        return;
    if (!open)
        grid_.setTextMatrix(row, FormLink::kTraceViewColumn, QString());
    // The mark goes in before painting, because paintRow reads it back through isOpen to choose
    // the colour.
    writeCell(row, FormLink::kSelColumn, open ? QString::fromLatin1(kOpenMark) : QString(), true);
    paintRow(row, false);
}

void LinkRows::setText(const QString& serial, int column, const QString& text)
{
    // A listed entry without a serial leaves a blank serial cell, which an empty serial would
    // match.
    if (serial.isEmpty())
        return;
    if (const int row = findRowBySerial(serial); row != 0)
        grid_.setTextMatrix(row, column, text.trimmed());
}

bool LinkRows::isOpen(int row) const
{
    return grid_.TextMatrix(row, FormLink::kSelColumn) == QLatin1String(kOpenMark);
}

QString LinkRows::serialOf(int row) const
{
    return grid_.TextMatrix(row, FormLink::kSerialColumn);
}

// The current cell comes back where it was.
void LinkRows::paintRow(int row, bool underPointer)
{
    const int currentRow = grid_.Row();
    const int currentCol = grid_.Col();
    const bool open = isOpen(row);
    const std::uint32_t color = underPointer ? (open ? kOpenPointerColor : kClosedPointerColor)
                                             : (open ? kOpenColor : kClosedColor);
    grid_.setRow(row);
    for (int col = FormLink::kSerialColumn; col < FormLink::kColumns; ++col) {
        grid_.setCol(col);
        grid_.setCellBackColor(color);
    }
    grid_.setRow(currentRow);
    grid_.setCol(currentCol);
}

}  // namespace fleet
