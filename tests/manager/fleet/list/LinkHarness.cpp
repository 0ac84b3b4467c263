/*
 * Runs the device list inside a started shell, with a faked bridge and faked device windows around
 * it. A test hands a record to the bridge, lets the list refresh from it and reads the grid's
 * cells. Delays pass only when the manual clock is advanced, and events are then pumped so that
 * due timers run. Reading bold or colour moves the grid's current cell.
 */
#include "tests/manager/fleet/list/LinkHarness.h"

#include "manager/shell/messages/MsgBox.h"
#include "platform/sync/PumpUntil.h"

#include <QTest>

namespace fleettest {

LinkHarness::LinkHarness()
    : list([this]() -> shell::ShellContext& { return shell.context(); }, timers),
      shell({}, {1024, 768}, shelltest::ShellHarness::shortTiming(), &list)
{
    shell.start();
    shell.context().services().msgBox().closeMsg();
    // Window calls recorded during the start are dropped, so a test compares only those it causes.
    shell.windows.calls.clear();
}

LinkHarness::~LinkHarness()
{
    // This runs while all members still exist; afterwards the shell, which holds a pointer to the
    // list, is destroyed before it.
    shell.context().services().msgBox().closeMsg();
    list.unload();
    shell.main().close();
}

void LinkHarness::refresh(const shared::DevicesInfoLink& listed)
{
    shell.bridge.listed = listed;
    // The count is the record's own, which a test may set apart from the number of entries.
    list.updateDeviceList(static_cast<std::int32_t>(listed.count), 0);
}

void LinkHarness::bind(int index, const QString& serial, std::uint32_t handle)
{
    shell.bindWindow(index, serial);
    window(index).members().handleZelvark = static_cast<std::int32_t>(handle);
}

void LinkHarness::click(int row, int col)
{
    fleet::Grid& flexGrid = grid();
    const QRect box = flexGrid.visualRect(flexGrid.model()->index(row, col));
    // The header is painted at the top even when the rows are scrolled, so its height on the
    // screen cannot come from the model's rectangle.
    const QPoint at = row == 0 ? QPoint(box.center().x(), flexGrid.rowHeight(0) / 2) : box.center();
    QTest::mouseClick(flexGrid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

bool LinkHarness::advance(std::chrono::milliseconds step, const std::function<bool()>& done)
{
    clock.advance(step);
    // The ten seconds are real time and only limit the wait; the manual clock moves by the step
    // alone.
    return platform::pumpUntil(done, std::chrono::seconds(10));
}

void LinkHarness::advance(std::chrono::milliseconds step)
{
    clock.advance(step);
    // The condition never holds, so events are handled for the full 30 milliseconds. That suits
    // checks that nothing has changed yet.
    platform::pumpUntil([] { return false; }, std::chrono::milliseconds(30));
}

bool LinkHarness::bold(int row, int col)
{
    grid().setRow(row);
    grid().setCol(col);
    return grid().CellFontBold();
}

std::uint32_t LinkHarness::color(int row, int col)
{
    grid().setRow(row);
    grid().setCol(col);
    return grid().CellBackColor();
}

}  // namespace fleettest
