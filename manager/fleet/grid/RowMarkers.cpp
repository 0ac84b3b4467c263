/*
 * Puts short-lived marks on the device grid: a beep text in one Call cell, a status held back
 * until a timer fires, and a highlight for the row under the pointer. What is marked or pending is
 * kept in FormLink, whose two timers lead back to beepEnded and delayedStatusDue. The highlighted
 * row is remembered as text in the grid's Tag.
 */
#include "manager/fleet/grid/RowMarkers.h"

#include "manager/fleet/list/FormLink.h"
#include "manager/fleet/grid/Grid.h"
#include "manager/fleet/list/LinkStatusTable.h"

#include <QScopeGuard>

namespace fleet {

// A row outside the data rows marks nothing.
void RowMarkers::toDoBeep(std::int32_t row)
{
    Grid& grid = form_.MSHFlexGridLink;
    if (row < 1 || row >= grid.Rows() || form_.beepRow >= grid.Rows())
        return;
    form_.TimerBeep.stop();
    // -1 means that no cell is marked. An earlier mark is wiped here because beepRow is about to
    // point to another row.
    if (form_.beepRow != -1)
        clearBeepCell();
    form_.beepRow = row;
    grid.setRow(row);
    grid.setCol(FormLink::kCallColumn);
    grid.setTextMatrix(row, FormLink::kCallColumn, QString::fromLatin1(kBeepText));
    grid.setCellAlignment(Grid::CenterCenter);
    form_.TimerBeep.start();
}

void RowMarkers::beepEnded()
{
    form_.TimerBeep.stop();
    if (form_.beepRow >= 0 && form_.beepRow < form_.MSHFlexGridLink.Rows()) {
        clearBeepCell();
        form_.beepRow = -1;
    }
}

void RowMarkers::clearBeepCell()
{
    form_.MSHFlexGridLink.setTextMatrix(form_.beepRow, FormLink::kCallColumn, QString());
}

void RowMarkers::setStatusDelay(const QString& serial, std::int32_t status, std::int32_t delay)
{
    // One status can be pending: a second call before the timer fires replaces the first.
    form_.TimerClosed.setInterval(std::chrono::milliseconds(delay));
    form_.pendingStatus = status;
    form_.pendingSerial = serial;
    form_.TimerClosed.start();
}

void RowMarkers::delayedStatusDue()
{
    form_.TimerClosed.stop();
    // kTraceStopped is dropped here, while a direct call of applyPendingStatus still shows it.
    if (form_.pendingStatus != LinkStatusTable::kTraceStopped)
        applyPendingStatus();
}

void RowMarkers::applyPendingStatus()
{
    form_.setStatus(form_.pendingSerial, form_.pendingStatus, LinkStatusTable::noText());
}

// Only a change of row repaints; on the header or below the last row every row shows its
// normal colour and the remembered row stays.
void RowMarkers::pointerMoved(int y)
{
    if (!form_.hoverReady)
        return;
    form_.hoverReady = false;
    const auto ready = qScopeGuard([this] { form_.hoverReady = true; });
    Grid& grid = form_.MSHFlexGridLink;
    // Rows are taken to be as high as row 0. With height 20, TopRow 5 and y 45 this gives 2 + 5 -
    // 1 = 6.
    const int row = y / grid.RowHeight(0) + grid.TopRow() - 1;
    if (QString::number(row) == grid.Tag())
        return;
    grid.setRedraw(false);
    for (int r = 1; r < grid.Rows(); ++r)
        form_.rows().paintRow(r, false);
    if (row > 0 && row < grid.Rows()) {
        form_.rows().paintRow(row, true);
        grid.setTag(QString::number(row));
    }
    grid.setRedraw(true);
}

}  // namespace fleet
