#pragma once

#include "manager/scheduler/FormSchedule.h"
#include "manager/scheduler/ProgramSchedule.h"
#include "manager/scheduler/panel/FrameAddSchedule.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/windows/FormGeometry.h"
#include "platform/time/ManualClock.h"
#include "tests/manager/scheduler/ScheduleHarness.h"
#include "tests/manager/shell/fakes/services/RecordingFleet.h"
#include "tests/manager/shell/fakes/windows/FakeWindowOpener.h"
#include "tests/manager/shell/fakes/windows/RecordingDeviceList.h"

#include <QDateTime>
#include <QMdiArea>
#include <QStringList>

#include <gtest/gtest.h>

namespace scheduletest {

// The scheduler window loaded and shown over a temporary schedules folder, with the bridge's
// scheduler on a clock that moves only when told. The scheduler's steps are posted to the
// window as the main window would deliver them; its timers never fall due by themselves.
class WindowFixture : public ::testing::Test {
protected:
    WindowFixture();
    ~WindowFixture() override;

    scheduler::ProgramSchedule::Parts parts();
    scheduler::FormSchedule& form() { return *port.form(); }
    scheduler::FrameAddSchedule& panel();
    fleet::Grid& grid() { return form().MSFlexGridSchedule; }

    void pinNow(const QDateTime& now);
    // The six start boxes: day, month, year, hour, minute, second.
    void setStartBoxes(const QStringList& texts);
    QStringList startBoxTexts();
    void setStart(const QDateTime& start);
    // The listed key at item, or a typed text.
    void chooseSerial(int item);
    void typeSerial(const QString& text);
    void typeRepeat(const QString& text);
    void pressAdd();
    // Lets the posted steps reach the window.
    void deliverSteps();
    // Moves the clock by one tick of the panel's slide and waits for it to be handled.
    void tickPanel();
    // Moves the clock by one tick of the time-to-start box and waits for it to be handled.
    void tickTimeToStart();
    // Registers entries through the panel, starting a day after now, one second apart.
    void addEntries(int count);

    bool isRed(const QWidget& field) const;
    QStringList files() const;
    QString text(int row, int col) { return grid().TextMatrix(row, col); }
    std::uint32_t rowColor(int row);

    ScheduleHarness harness;
    QString& folderPath = harness.folderPath;
    platform::ManualClock& clock = harness.clock;
    bridge::Scheduler& bridgeScheduler = harness.scheduler;
    SchedulingBridge& bridge = harness.bridge;
    // What the device list shows: 16-character keys.
    QStringList serials;
    QStringList alerts;
    QMdiArea area;
    shell::FormGeometry place{};
    // What the steps would reach; the window's tests post none that reach them.
    shelltest::RecordingFleet fleet;
    shelltest::RecordingDeviceList deviceList;
    shelltest::FakeWindowOpener opener;
    shell::WindowLookup::Windows windows;
    scheduler::ProgramSchedule port;
};

}  // namespace scheduletest
