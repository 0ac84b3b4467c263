/*
 * Resolves the dialog's stored window index and module list into a device window and a module
 * number. Each call looks the window up afresh, so no pointer is kept here; callers must test for
 * null.
 */
#include "manager/alarms/thresholds/DialogWindows.h"

#include "manager/alarms/thresholds/ThresholdState.h"
#include "manager/shell/common/ShellContext.h"
#include "manager/shell/ports/DeviceWindowPort.h"

#include <QComboBox>

namespace thresholds {

DialogWindows::DialogWindows(shell::ShellContext& context, const ThresholdState& state, const QComboBox& modules)
    : context_(context), state_(state), modules_(modules)
{
}

shell::DeviceWindowPort* DialogWindows::inUse(int index) const
{
    auto& windows = context_.plotterWindows();
    if (index < 0 || index >= static_cast<int>(windows.size()))
        return nullptr;
    shell::DeviceWindowPort* window = windows[static_cast<std::size_t>(index)].get();
    return window && window->members().indexPlot != -1 ? window : nullptr;
}

shell::DeviceWindowPort* DialogWindows::current() const
{
    return inUse(state_.currentWindow);
}

std::int32_t DialogWindows::chosenModule() const
{
    // QComboBox reports -1 with nothing chosen, which gives 0; index 2 gives module 3.
    return modules_.currentIndex() + 1;
}

std::int32_t DialogWindows::moduleNumber() const
{
    shell::DeviceWindowPort* window = current();
    // With no current window, or with any other number of active modules, the list decides.
    if (window && window->control().activeModules() == 1)
        return window->control().moduleLinked();
    return chosenModule();
}

bool DialogWindows::showsChosenModule() const
{
    shell::DeviceWindowPort* window = current();
    return window && window->control().moduleLinked() == chosenModule();
}

}  // namespace thresholds
