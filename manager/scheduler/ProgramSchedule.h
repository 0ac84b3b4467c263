#pragma once

#include "manager/scheduler/ScheduleEntry.h"
#include "manager/scheduler/steps/StepNeighbours.h"
#include "manager/shell/common/ShellTiming.h"
#include "manager/shell/ports/SchedulePort.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class QMdiArea;

namespace platform {
class Clock;
class TimerHost;
}

namespace shell {
class BridgeApi;
class LogSink;
class MessageTable;
struct FormGeometry;
}

namespace scheduler {

class FormSchedule;
class ModuleSchedule;
class ScheduleFolder;

// The shell's scheduler: the schedule store and the scheduler window, made when start-up loads
// the window and kept until the program unloads it.
class ProgramSchedule final : public shell::SchedulePort {
public:
    struct Parts {
        QMdiArea& area;
        shell::FormGeometry& place;
        const shell::MessageTable& messages;
        shell::BridgeApi& bridge;
        shell::LogSink& log;
        const platform::Clock& clock;
        platform::TimerHost& timers;
        // The schedules folder as the settings hold it when asked.
        std::function<QString()> folder;
        // Shows a failure in the program's message box.
        std::function<void(const QString&)> alert;
        // What the steps act on.
        StepNeighbours neighbours;
        // The keys of the instruments the device list shows.
        std::function<QStringList()> listedSerials = {};
        shell::ShellTiming timing = {};
    };

    // parts gives the collaborators when the window loads: they exist only once the program's
    // context and main window do.
    explicit ProgramSchedule(std::function<Parts()> parts);
    ~ProgramSchedule() override;
    ProgramSchedule(const ProgramSchedule&) = delete;
    ProgramSchedule& operator=(const ProgramSchedule&) = delete;

    void initSchedules() override;
    void handleScheduleStep(std::int64_t step, std::int64_t slot) override;
    std::int32_t scheduleFlags(std::int32_t timerId) const override;
    std::int32_t slotAwaitingReport(std::int32_t timerId) const override;
    void nowPrint() override;
    void updateSerialNumber() override;
    void load() override;
    void showAndFocus() override;
    void hide() override;
    void unload() override;

    // Nothing before the load or after the unload.
    FormSchedule* form() const;
    ModuleSchedule* module() const;
    const ScheduleTable& schedules() const { return schedules_; }

private:
    struct Loaded;

    std::function<Parts()> parts_;
    ScheduleTable schedules_;
    std::unique_ptr<Loaded> loaded_;
};

}  // namespace scheduler
