// The relay box's replies as the alert window and the options' box tests read them over its
// serial line (a pseudo-terminal): the alert switched on (the first reply character goes to the
// status panel, "2" stops the alert as the box's red button does), then "Get version" (a
// 22-character name and an 8-character version), "Test ON" and "Test OFF". The input is what
// the box says, one reply after another, each a length byte and that many characters, the next
// reply answering the next command character the box receives; a command without one goes
// unanswered until its reply time runs out.

#include "manager/alarms/alert/AlertBoxTestPanel.h"
#include "manager/alarms/alert/FormAlert.h"
#include "manager/shell/settings/IniSettings.h"
#include "platform/serial/SerialPorts.h"
#include "platform/sync/PumpUntil.h"
#include "platform/time/SystemClock.h"
#include "platform/timers/TimerHost.h"
#include "standin/serial/PseudoTerminalPeer.h"
#include "tests/fuzz/support/WidgetApplication.h"
#include "tests/manager/shell/support/ShellHarness.h"

#include <QLabel>
#include <QPushButton>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace {

using namespace std::chrono_literals;

constexpr int kBoxPort = 12;
// Longer than any exchange takes: a step that runs past it is a hang.
constexpr std::chrono::seconds kPatience{30};

// The box's side: each command character gets the next reply of the script.
class ScriptedBox {
public:
    ScriptedBox() : peer_([this](unsigned char) { return answer(); })
    {
        if (!peer_.isReady())
            std::abort();
    }

    void setScript(const std::uint8_t* data, std::size_t size)
    {
        const std::lock_guard lock(lock_);
        replies_.clear();
        for (std::size_t at = 0; at < size;) {
            const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
            replies_.emplace_back(reinterpret_cast<const char*>(data + at + 1), length);
            at += 1 + length;
        }
    }

    standin::PseudoTerminalPeer& peer() { return peer_; }

private:
    standin::PseudoTerminalPeer::Reply answer()
    {
        const std::lock_guard lock(lock_);
        if (replies_.empty())
            return {};
        std::string reply = std::move(replies_.front());
        replies_.pop_front();
        return {std::move(reply), 0ms};
    }

    std::mutex lock_;
    std::deque<std::string> replies_;
    // Last: its thread asks the script from the start.
    standin::PseudoTerminalPeer peer_;
};

// A reply that does not come ends its wait soon.
shell::ShellTiming fastTiming()
{
    shell::ShellTiming timing = shelltest::ShellHarness::shortTiming();
    timing.alertBoxTimeOut = 30ms;
    timing.alertBoxOpenWait = 0ms;
    timing.alertBoxCloseLimit = 200ms;
    timing.alertTestIdentifyPause = 0ms;
    timing.alertTestVersionPause = 0ms;
    timing.alertTestCommandPause = 0ms;
    return timing;
}

// The alert window in a shell of fakes, its timers on the machine's clock, the box as its port,
// and the box tests of the options over its relay.
struct Alerting {
    Alerting()
        : alert([this]() -> shell::ShellContext& { return harness->context(); }, timers, ports),
          harness(std::make_unique<shelltest::ShellHarness>(
              QString(), shelltest::FakeScreen{1024, 768}, fastTiming(), nullptr, &alert)),
          panel(alert.relay(), timers, fastTiming())
    {
        box.peer().mapToPort(ports, kBoxPort);
        harness->context().messages().setDefaultLanguage();
        // The status panel lives in the main window.
        harness->main();
        shell::IniSettings& settings = harness->context().settings();
        settings.alertEnabled = -1;
        settings.alertBoxEnabled = -1;
        settings.alertWindowEnabled = 0;
        settings.alertBoxPort = kBoxPort;
        settings.multipleAlarmsEnabled = 0;
        settings.alertAutoStop = 0;
        alert.load();
        panel.setTestsEnabled(true);
    }

    // Until the program has closed the box's port after closes in all.
    bool closedAfter(int closes)
    {
        return platform::pumpUntil(
            [&] { return !alert.relay().link().portOpen() && box.peer().closes() >= closes; }, kPatience);
    }

    // A click on a test button; the test ends with the port closed once more, or with the
    // port's failure shown. A test that never ends is a hang.
    void runTest(QPushButton& button)
    {
        const int closes = box.peer().closes();
        button.click();
        const bool ended = platform::pumpUntil(
            [&] {
                const bool failed = panel.labelTestUSBAlarm().text().startsWith(QStringLiteral("Error: "));
                return panel.runningTag().isEmpty() && !alert.relay().link().portOpen()
                    && (failed || box.peer().closes() > closes);
            },
            kPatience);
        if (!ended)
            std::abort();
    }

    ScriptedBox box;
    platform::SerialPorts ports;
    platform::TimerHost timers{platform::SystemClock::instance(), 1ms};
    alarms::FormAlert alert;
    std::unique_ptr<shelltest::ShellHarness> harness;
    alarms::AlertBoxTestPanel panel;
};

// Never destroyed, as the application it needs is not.
Alerting& alerting()
{
    zvfuzz::WidgetApplication::instance();
    static Alerting* const made = new Alerting;
    return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Alerting& a = alerting();
    a.box.setScript(data, size);
    const int closes = a.box.peer().closes();
    if (a.alert.setRelay(true) && !a.closedAfter(closes + 1))
        std::abort();
    a.runTest(a.panel.commandTestUSBAlarm());
    a.runTest(a.panel.commandOn());
    a.runTest(a.panel.commandOff());
    a.alert.closeUSBAlertBox();
    return 0;
}
