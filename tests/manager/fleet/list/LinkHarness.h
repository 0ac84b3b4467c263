#pragma once

#include "manager/fleet/list/DeviceList.h"
#include "manager/fleet/list/FormLink.h"
#include "manager/fleet/grid/Grid.h"
#include "platform/timers/TimerHost.h"
#include "tests/manager/fleet/list/Listing.h"
#include "tests/manager/shell/support/ShellHarness.h"

#include <chrono>

namespace fleettest {

// The device list in the started shell with every other neighbour faked, its timers on a
// manual clock.
class LinkHarness {
public:
    LinkHarness();
    ~LinkHarness();

    fleet::FormLink& form() { return list.form(); }
    fleet::Grid& grid() { return list.form().MSHFlexGridLink; }
    shared::DevicesInfoLink& record() { return shell.context().devicesInfoLink(); }
    shelltest::FakeDeviceWindow& window(int index) { return *shell.deviceWindows.at(static_cast<std::size_t>(index)); }

    // The bridge lists the record, and its notification arrives.
    void refresh(const shared::DevicesInfoLink& listed);
    // Binds a device window to the instrument, as an open from the list leaves it.
    void bind(int index, const QString& serial, std::uint32_t handle = 0);
    // The operator's click on a cell.
    void click(int row, int col);
    // Moves the clock; true once done() holds (the timers due have run), pumping meanwhile.
    bool advance(std::chrono::milliseconds step, const std::function<bool()>& done);
    // Moves the clock and handles what is pending for a moment.
    void advance(std::chrono::milliseconds step);

    QString text(int row, int col) { return grid().TextMatrix(row, col); }
    bool bold(int row, int col);
    std::uint32_t color(int row, int col);

    // The timers' own clock.
    platform::ManualClock clock;
    platform::TimerHost timers{clock, std::chrono::milliseconds(1)};
    fleet::DeviceList list;
    shelltest::ShellHarness shell;
};

}  // namespace fleettest
