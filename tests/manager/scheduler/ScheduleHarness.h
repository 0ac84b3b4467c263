#pragma once

#include "manager/fleet/grid/Grid.h"
#include "manager/scheduler/ModuleSchedule.h"
#include "manager/scheduler/ScheduleFolder.h"
#include "manager/scheduler/ScheduleGrid.h"
#include "manager/shell/messages/MessageTable.h"
#include "platform/time/ManualClock.h"
#include "platform/timers/TimerHost.h"
#include "tests/manager/scheduler/PackedBuilder.h"
#include "tests/manager/shell/fakes/services/RecordingBridge.h"
#include "tests/manager/shell/fakes/services/RecordingLog.h"
#include "tests/support/VirtualTimers.h"
#include "usbbridge/link/DeviceLists.h"
#include "usbbridge/schedule/Scheduler.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace scheduletest {

// The recording bridge with the bridge's own scheduler behind its schedule exports.
class SchedulingBridge final : public shelltest::RecordingBridge {
public:
    explicit SchedulingBridge(bridge::Scheduler& scheduler) : scheduler_(scheduler) {}

    std::int16_t setSchedule(void* entry) override;
    std::int16_t deleteSchedule(const void* entry) override;
    std::int32_t getStatusSchedule(std::int32_t index) override;
    std::int32_t readyToNextTimer(std::int32_t index) override;
    void addSecond(void* systemTime, double seconds) override;

    // Every record handed to deleteSchedule.
    std::vector<shared::ScheduleEntry> deleted;
    // Runs as deleteSchedule is called.
    std::function<void()> onDelete;

private:
    bridge::Scheduler& scheduler_;
};

// The grid's rows, with a failure of the next appends on demand.
class FailingRows final : public scheduler::ScheduleRows {
public:
    explicit FailingRows(scheduler::ScheduleGrid& grid) : grid_(grid) {}

    int count() const override { return grid_.count(); }
    std::optional<QString> appendRow(const scheduler::ScheduleEntry& entry) override;
    void deleteRow(int row) override { grid_.deleteRow(row); }
    void deselectAll() override { grid_.deselectAll(); }
    void showDisabled(int row) override { grid_.showDisabled(row); }

    bool failAppend = false;

private:
    scheduler::ScheduleGrid& grid_;
};

// The schedule store over a temporary schedules folder, the bridge's scheduler on a frozen
// clock that the bridge's virtual timers move, and the real grid.
class ScheduleHarness {
public:
    ScheduleHarness();
    ~ScheduleHarness();

    // A file of the schedules folder.
    QString path(const QString& name) const { return folderPath + name; }
    void writeFile(const QString& name, const QByteArray& bytes) const;
    std::optional<QByteArray> fileBytes(const QString& name) const;
    QStringList files() const;
    // A valid stored entry of that id, starting the next day.
    void storeEntry(const QString& id, std::uint32_t flags = 0x2);
    // Hands the steps the bridge has posted to the grid, as the main window does.
    void deliverSteps();

    QString text(int row, int col);
    bool bold(int row, int col);
    std::uint32_t color(int row, int col);

    QTemporaryDir temp;
    QString folderPath;
    shelltest::RecordingLog log;
    shell::MessageTable messages;
    platform::ManualClock clock;
    platform::TimerHost timers;
    zvtest::VirtualTimers bridgeTimers{clock};
    bridge::DeviceLists lists;
    bridge::ScheduleTiming timing;
    std::vector<std::pair<std::int64_t, std::int64_t>> steps;
    // Told every step as the bridge posts it.
    std::function<void(std::int64_t step, std::int64_t slot)> onStep;
    bridge::Scheduler scheduler;
    SchedulingBridge bridge;
    scheduler::ScheduleTable table;
    fleet::Grid gridWidget;
    int rowCommandsDisabled = 0;
    scheduler::ScheduleGrid grid;
    FailingRows rows;
    // Names of files whose removal fails as for a file the operator may not delete.
    QStringList undeletable;
    scheduler::ScheduleFolder folder;
    QStringList alerts;
    scheduler::ModuleSchedule module;
};

}  // namespace scheduletest
