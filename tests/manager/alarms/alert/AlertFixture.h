#pragma once

#include "manager/alarms/alert/FormAlert.h"
#include "platform/serial/SerialPorts.h"
#include "platform/time/ManualClock.h"
#include "platform/timers/TimerHost.h"
#include "standin/serial/AlertBox.h"
#include "tests/manager/shell/support/ShellHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace alerttest {

// The alert window in a shell whose other neighbours are fakes, its timers on a clock of their
// own that moves only when told, and the stand-in relay box as port 12. Alerts, the box, the
// window and the automatic stop of 75 s are on; the multiple-alarm rule is off.
class AlertFixture : public ::testing::Test {
protected:
    static constexpr int kBoxPort = 12;
    static constexpr std::chrono::seconds kPatience{30};

    AlertFixture();
    ~AlertFixture() override;

    shell::ShellContext& context() { return harness_->context(); }
    shell::IniSettings& settings() { return context().settings(); }
    shell::MDIFormMain& main() { return harness_->main(); }
    shell::Tool& alertTool();
    QString statusText();
    QStringList logLines() const { return harness_->logLines(); }
    bool logged(const QString& text) const { return harness_->logged(text); }

    // The operator's press of the main tool "ID_Alert".
    void pressAlertTool();
    // Handles events until condition holds, within the patience.
    bool eventually(const std::function<bool()>& condition);
    // Moves the window's clock and handles events until condition holds.
    bool advance(std::chrono::milliseconds step, const std::function<bool()>& condition);
    // Until the box received text and the program closed the port at least closes times.
    bool boxGot(const std::string& text, int closes = 1);

    platform::ManualClock timerClock_;
    platform::TimerHost timers_{timerClock_, std::chrono::milliseconds(1)};
    platform::SerialPorts ports_;
    standin::AlertBox box_;
    alarms::FormAlert alert_;
    std::unique_ptr<shelltest::ShellHarness> harness_;
};

}  // namespace alerttest
