#pragma once

#include "manager/scheduler/ProgramSchedule.h"
#include "manager/shell/windows/FormGeometry.h"
#include "tests/manager/scheduler/ScheduleHarness.h"
#include "tests/manager/shell/fakes/services/RecordingFleet.h"
#include "tests/manager/shell/fakes/windows/FakeDeviceWindow.h"
#include "tests/manager/shell/fakes/windows/FakeWindowOpener.h"
#include "tests/manager/shell/fakes/windows/RecordingDeviceList.h"

#include <QMdiArea>

#include <chrono>
#include <cstdint>
#include <vector>

namespace scheduletest {

// A step as the program handled it, at its virtual time in ms from the harness's start.
struct HandledStep {
    std::int64_t atMs;
    std::int64_t step;
    std::int64_t slot;
    friend bool operator==(const HandledStep&, const HandledStep&) = default;
};
void PrintTo(const HandledStep& step, std::ostream* out);

// The program's scheduler over the bridge's scheduler in virtual time: every step the bridge
// posts is handed to the program's step handling as the main window would, on fake device
// windows, fleet, device list and window opener.
class StepsHarness {
public:
    static const QString kSerial;

    StepsHarness();
    ~StepsHarness();

    // A new entry for the serial through the store, started that far ahead; its slot.
    int addEntry(std::uint32_t flags, std::chrono::seconds startIn = std::chrono::hours(1), double duration = 60,
        const QString& serial = kSerial);
    // A bound window 0 showing the serial, and the instrument held open in the bridge's list.
    shelltest::FakeDeviceWindow& bindWindow(const QString& serial = kSerial);
    void unbindWindow();
    // One more bound window, showing that serial.
    shelltest::FakeDeviceWindow& addWindow(const QString& serial);
    // The program ends without a word and starts again on the same schedules folder: the
    // bridge's scheduler starts empty, and the stored entries are loaded again.
    void restartProgram();
    // The step as posted, then whatever it posts.
    void handle(std::int64_t step, std::int64_t slot);
    void deliverPosted();
    // Advances virtual time; each due timer's steps are handled at its moment.
    void advance(std::chrono::milliseconds span);
    std::int64_t nowMs() const;

    const scheduler::ScheduleEntry& entry(int slot) const { return port.schedules()[static_cast<std::size_t>(slot)]; }
    QString cell(int row, int col) const;
    int rows() const;
    QStringList newLogLines();
    QStringList readyCalls() const;

    ScheduleHarness base;
    shelltest::RecordingFleet fleet;
    shelltest::RecordingDeviceList deviceList;
    shelltest::FakeWindowOpener opener;
    QMdiArea area;
    QStringList windowCalls;
    shell::WindowLookup::Windows windows;
    int allWindowsReleases = 0;
    shell::FormGeometry place{};
    scheduler::ProgramSchedule port;
    std::vector<HandledStep> handled;

private:
    scheduler::ProgramSchedule::Parts parts();
    static shelltest::FakeDeviceWindow& bound(shelltest::FakeDeviceWindow& window, int index, const QString& serial);

    std::chrono::steady_clock::time_point origin_;
    qsizetype logSeen_ = 0;
};

}  // namespace scheduletest
