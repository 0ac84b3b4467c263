/*
 * Carries out what the operator asks of the device list. A click goes through gridClick, which
 * picks clickOpenRow or clickClosedRow by the row's state. The row commands set the grid's current
 * cell to a Sel. cell and run that same click row by row, pumping messages in between. updateList
 * marks the rows as waiting, runs closeAll and then asks the bridge for a new list.
 */
#include "manager/fleet/list/LinkCommands.h"

#include "manager/fleet/list/FormLink.h"
#include "manager/fleet/grid/Grid.h"
#include "manager/fleet/list/LinkStatusTable.h"
#include "manager/shell/bridge/BridgeApi.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/windows/WindowLookup.h"
#include "manager/shell/windows/WindowOpener.h"
#include "platform/sync/PumpUntil.h"
#include "shared/DevicesInfoLink.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>

#include <algorithm>
#include <vector>

namespace fleet {

void LinkCommands::gridClick()
{
    if (!form_.enabledLink)
        return;
    // Opening a window can let other messages run, so a click that arrives meanwhile has to be
    // ignored. The guard sets the flag again on every return below.
    form_.enabledLink = false;
    const auto enabled = qScopeGuard([this] { form_.enabledLink = true; });
    const Grid& grid = form_.MSHFlexGridLink;
    const int row = grid.Row();
    const int col = grid.Col();
    if (row >= grid.Rows())
        return;
    Outcome outcome = Outcome::Done;
    if (row != 0)
        outcome = form_.rows().isOpen(row) ? clickOpenRow(row, col) : clickClosedRow(row, col);
    // The device window has just taken the focus, and the button must not take it back.
    if (outcome == Outcome::FocusedWindow)
        return;
    if (grid.Rows() > 2 && form_.subWindow().isVisible() && outcome != Outcome::OpenFailed)
        form_.CommandUpdate.setFocus();
}

LinkCommands::Outcome LinkCommands::clickOpenRow(int row, int col)
{
    const QString serial = form_.rows().serialOf(row);
    const int index = shell::WindowLookup::findWindowBySerial(services_.deviceWindows, serial);
    if (index == -1)
        return Outcome::Done;
    shell::DeviceWindowPort& window = *services_.deviceWindows[static_cast<std::size_t>(index)];
    if (col == FormLink::kCallColumn) {
        window.control().beep();
    } else if (col == FormLink::kSelColumn) {
        services_.opener.closeWindow(serial, -1, false);
    } else {
        // A click outside Call and Sel. focuses the device window, and a minimised one is restored
        // first.
        if (window.geometryTwips().state == shell::FormGeometry::kMinimised)
            window.restoreWindow();
        window.focusWindow();
        return Outcome::FocusedWindow;
    }
    return Outcome::Done;
}

// A row without a serial opens nothing. The rows can be rebuilt while the window binds, so
// the instrument's row is looked up again afterwards.
LinkCommands::Outcome LinkCommands::clickClosedRow(int row, int col)
{
    const QString serial = form_.rows().serialOf(row);
    if (serial.isEmpty())
        return Outcome::Done;
    if (col == FormLink::kCallColumn) {
        if (services_.bridge.zelvarkBeep(serial) == 0)
            form_.toDoBeep(row);
        return Outcome::Done;
    }
    form_.setStatus(serial, LinkStatusTable::kWaiting, LinkStatusTable::noText());
    // openWindow runs on this thread, so without a repaint now the waiting status might not be
    // seen before it returns.
    form_.MSHFlexGridLink.viewport()->repaint();
    const std::int32_t result = services_.opener.openWindow(serial, false, true);
    if (result != 0) {
        form_.setStatus(serial, LinkStatusTable::kError, LinkStatusTable::noText());
        return Outcome::OpenFailed;
    }
    form_.selectSingleRow(form_.findRowBySerial(serial), true);
    return Outcome::Done;
}

int LinkCommands::listedRows() const
{
    const std::uint32_t count = services_.record.count;
    // Count and grid can differ: a count of 5 with 4 grid rows, header included, gives min(5, 3) =
    // 3.
    return static_cast<int>(std::min<std::uint32_t>(count, static_cast<std::uint32_t>(form_.MSHFlexGridLink.Rows() - 1)));
}

void LinkCommands::clickSel(int row)
{
    // The click handler reads row and column from the grid, so both are set before it runs. It
    // still ignores the call while enabledLink is false.
    form_.MSHFlexGridLink.setRow(row);
    form_.MSHFlexGridLink.setCol(FormLink::kSelColumn);
    form_.MSHFlexGridLink_Click();
}

void LinkCommands::openAll()
{
    // The limit is worked out anew for each row, because the pump below may let the list change.
    for (int row = 1; row <= listedRows(); ++row) {
        if (!form_.rows().isOpen(row))
            clickSel(row);
        platform::pumpOnce();
    }
}

// Each closed row shows its final status at once instead of after the usual delay.
void LinkCommands::closeRow(int row)
{
    clickSel(row);
    // Stopped first, or the timer could apply the same status a second time.
    form_.TimerClosed.stop();
    form_.markers().applyPendingStatus();
}

void LinkCommands::closeAll()
{
    if (form_.MSHFlexGridLink.Rows() < 2)
        return;
    const int rows = listedRows();
    // The limit is fixed at the start; the second test ends the loop if the grid has shrunk since.
    for (int row = 1; row <= rows && row < form_.MSHFlexGridLink.Rows(); ++row) {
        if (!form_.rows().isOpen(row))
            continue;
        closeRow(row);
        platform::pumpOnce();
    }
}

void LinkCommands::switchState()
{
    // Indexed by row number, so slot 0 for the header stays unused. The states are noted first
    // because the passes below change them: with row 1 open and row 2 closed, the first pass
    // closes row 1, and the second skips it as noted open and clicks row 2.
    std::vector<bool> wasOpen(static_cast<std::size_t>(listedRows()) + 1, false);
    for (std::size_t row = 1; row < wasOpen.size(); ++row)
        wasOpen[row] = form_.rows().isOpen(static_cast<int>(row));
    for (std::size_t row = 1; row < wasOpen.size(); ++row) {
        const int r = static_cast<int>(row);
        if (wasOpen[row] && r <= listedRows() && form_.rows().isOpen(r)) {
            closeRow(r);
            platform::pumpOnce();
        }
    }
    for (std::size_t row = 1; row < wasOpen.size(); ++row) {
        const int r = static_cast<int>(row);
        if (wasOpen[row] || r > listedRows())
            continue;
        clickSel(r);
        platform::pumpOnce();
    }
}

// Every row waits, closed-looking, until the bridge's new list arrives and rebuilds them. The
// bridge lists on this thread, so the rows are drawn before it starts, and the pointer says
// the program is busy while it lists.
void LinkCommands::updateList()
{
    // A status still pending could otherwise overwrite the waiting status set below.
    form_.TimerClosed.stop();
    form_.CommandUpdate.setText(QString::fromLatin1(kWaitCaption));
    Grid& grid = form_.MSHFlexGridLink;
    for (int row = 1; row < grid.Rows(); ++row) {
        form_.rows().showStatus(row, LinkStatusTable::kWaiting, LinkStatusTable::noText());
        for (const int col : {FormLink::kRadioColumn, FormLink::kTraceViewColumn, FormLink::kSelColumn})
            grid.setTextMatrix(row, col, QString());
        form_.rows().paintRow(row, false);
    }
    closeAll();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto pointerBack = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    form_.repaint();
    services_.bridge.getListDevices();
}

}  // namespace fleet
