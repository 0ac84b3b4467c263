#pragma once

#include "manager/alarms/thresholds/FormSetAlarm.h"
#include "manager/alarms/thresholds/SetAlarmDialog.h"
#include "tests/manager/shell/support/ShellHarness.h"

#include <QString>

class QLineEdit;

namespace thresholdtest {

// The threshold dialog loaded in the started shell, over its twelve fake device windows; the
// engines log into the shell's window calls.
class ThresholdHarness {
public:
    ThresholdHarness();
    ~ThresholdHarness();
    ThresholdHarness(const ThresholdHarness&) = delete;
    ThresholdHarness& operator=(const ThresholdHarness&) = delete;

    shelltest::FakeDeviceWindow& window(int slot) { return *shell.deviceWindows.at(static_cast<std::size_t>(slot)); }
    // Binds the window to an instrument with a configuration slot of its own and makes it the
    // dialog's current window.
    shelltest::FakeDeviceWindow& openInstrument(int slot);
    // The window bound, not made current.
    shelltest::FakeDeviceWindow& bindInstrument(int slot);

    thresholds::FormSetAlarm& form() { return *dialog.form(); }
    thresholds::ThresholdRows& rows() { return form().rows(); }
    // As the operator types: the box gets the focus, its text is selected and replaced key by key.
    void type(int row, const QString& text);
    void tick(int row, bool on = true);
    // The file the window's configuration was saved to.
    QByteArray savedConfig(int slot);

    shelltest::ShellHarness shell;
    thresholds::SetAlarmDialog dialog{[this]() -> shell::ShellContext& { return shell.context(); }};
};

}  // namespace thresholdtest
