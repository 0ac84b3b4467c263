/*
 * Builds the scheduler window, the store and the step handler as one unit and passes the shell's
 * calls on to them. Calls that need the window load the unit on demand; queries, steps and hiding
 * do not, and fall back to a neutral answer when there is none. The table lives outside the unit,
 * so it outlasts an unload.
 */
#include "manager/scheduler/ProgramSchedule.h"

#include "manager/scheduler/FormSchedule.h"
#include "manager/scheduler/ModuleSchedule.h"
#include "manager/scheduler/ScheduleFolder.h"
#include "manager/scheduler/steps/ScheduleSteps.h"

#include <QMdiSubWindow>

namespace scheduler {

// Members are built in the order they are declared: the store and the steps take the window's
// grid, so the window comes first. It reaches the store through a function, which must not be
// called until the store is built. That function captures this, so the object must stay where it
// is.
struct ProgramSchedule::Loaded {
    Loaded(const Parts& parts, ScheduleTable& schedules)
        : folder(parts.folder, parts.log),
          form(new FormSchedule({parts.area, parts.place, parts.messages, parts.timers, parts.bridge, parts.clock,
              parts.log, schedules, [this]() -> ModuleSchedule& { return module; }, parts.listedSerials, parts.alert,
              {parts.timing.scheduleLabelHold, parts.timing.scheduleTimeToStartTick, parts.timing.schedulePanelTick,
                  parts.timing.scheduleReadPause, parts.timing.scheduleAddPassPause}})),
          module({parts.bridge, parts.log, folder, form->grid(), schedules, parts.clock, parts.alert}),
          steps({module, folder, form->grid(), parts.bridge, parts.log, parts.messages, parts.neighbours, parts.clock, parts.timers})
    {
    }
    ~Loaded()
    {
        // Runs before the members are destroyed, so the store is still there while the window
        // goes. The pointer is null if the MDI area has already deleted it.
        if (form)
            delete &form->subWindow();
    }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;

    ScheduleFolder folder;
    // The MDI area owns the window; it goes with the main window at the latest.
    QPointer<FormSchedule> form;
    ModuleSchedule module;
    ScheduleSteps steps;
};

ProgramSchedule::ProgramSchedule(std::function<Parts()> parts) : parts_(std::move(parts)) {}

ProgramSchedule::~ProgramSchedule() = default;

void ProgramSchedule::load()
{
    if (!loaded_)
        loaded_ = std::make_unique<Loaded>(parts_(), schedules_);
}

void ProgramSchedule::initSchedules()
{
    load();
    loaded_->module.initSchedules();
    // Comes after the load, so the steps find the stored entries registered.
    loaded_->steps.resumeOwedRestarts();
}

void ProgramSchedule::handleScheduleStep(std::int64_t step, std::int64_t slot)
{
    // Checks the window and not just loaded_, because the store and the steps hold references to
    // its grid.
    if (form())
        loaded_->steps.handleScheduleStep(step, slot);
}

std::int32_t ProgramSchedule::scheduleFlags(std::int32_t timerId) const
{
    return form() ? static_cast<std::int32_t>(loaded_->module.scheduleFlags(timerId)) : 0;
}

std::int32_t ProgramSchedule::slotAwaitingReport(std::int32_t timerId) const
{
    return form() ? loaded_->steps.slotAwaitingReport(timerId) : -1;
}

void ProgramSchedule::nowPrint()
{
    load();
    if (FormSchedule* window = form())
        window->nowPrint();
}

void ProgramSchedule::updateSerialNumber()
{
    load();
    if (FormSchedule* window = form())
        window->updateSerialNumber();
}

void ProgramSchedule::showAndFocus()
{
    load();
    if (FormSchedule* window = form())
        window->showAndFocus();
}

void ProgramSchedule::hide()
{
    if (FormSchedule* window = form())
        window->hideWindow();
}

void ProgramSchedule::unload()
{
    // The window goes first, while the store still exists; the reset then drops the rest. A later
    // load asks for the collaborators again.
    if (FormSchedule* window = form())
        window->unload();
    loaded_.reset();
}

FormSchedule* ProgramSchedule::form() const
{
    return loaded_ ? loaded_->form.data() : nullptr;
}

ModuleSchedule* ProgramSchedule::module() const
{
    return form() ? &loaded_->module : nullptr;
}

}  // namespace scheduler
