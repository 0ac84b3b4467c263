/*
 * Brings up the alert window with a test shell around it and gives the tests their ways to wait.
 * The port map, the shell, the main window and the settings are made ready in that order, and the
 * window loads last, so that it finds the settings the tests count on. The waits handle events
 * until a condition holds; whatever depends on a timer needs the manual clock moved first.
 */
#include "tests/manager/alarms/alert/AlertFixture.h"

#include "manager/shell/tools/ToolSet.h"
#include "platform/sync/PumpUntil.h"
#include "tests/support/TestApplication.h"

namespace alerttest {

namespace {

// The low byte is red, so 0x0000FF means QColor(255, 0, 0).
constexpr std::uint32_t kRed = 0x0000FF;

}  // namespace

AlertFixture::AlertFixture()
    : alert_([this]() -> shell::ShellContext& { return harness_->context(); }, timers_, ports_)
{
    zvtest::TestApplication::instance();
    box_.peer().mapToPort(ports_, kBoxPort);
    // The shell takes the address of alert_, and alert_ reaches the shell through the lambda
    // above. That lambda must not run before this assignment, because harness_ is null until then.
    harness_ = std::make_unique<shelltest::ShellHarness>(
        QString(), shelltest::FakeScreen{1024, 768}, shelltest::ShellHarness::shortTiming(), nullptr, &alert_);
    context().messages().setDefaultLanguage();
    // The status panel and the tool live in the main window: it stands from the start.
    main();
    shell::IniSettings& s = settings();
    s.alertEnabled = -1;
    s.alertBoxEnabled = -1;
    s.alertWindowEnabled = -1;
    s.alertBoxPort = kBoxPort;
    s.multipleAlarmsEnabled = 0;
    s.multipleAlarmsCount = 5;
    s.alertAutoStop = -1;
    s.alertStopSeconds = 75;
    s.alertWindow = {0, 1500, 1500, 3700, 6000, 0};
    s.display.part2.alertColour = kRed;
    alert_.load();
}

// The port closes before the box goes, and the window hides before the shell goes.
AlertFixture::~AlertFixture()
{
    alert_.closeUSBAlertBox();
    alert_.hide();
}

shell::Tool& AlertFixture::alertTool()
{
    return main().tool(QStringLiteral("ID_Alert"));
}

QString AlertFixture::statusText()
{
    return main().statusBarInfo().panel1();
}

void AlertFixture::pressAlertTool()
{
    main().toolSet().setPressed(QStringLiteral("ID_Alert"), true, true);
}

bool AlertFixture::eventually(const std::function<bool()>& condition)
{
    return platform::pumpUntil(condition, kPatience);
}

bool AlertFixture::advance(std::chrono::milliseconds step, const std::function<bool()>& condition)
{
    timerClock_.advance(step);
    return eventually(condition);
}

bool AlertFixture::boxGot(const std::string& text, int closes)
{
    const standin::PseudoTerminalPeer& peer = box_.peer();
    // The text adds up over the exchanges, so a relay switched on and then off reads "10".
    return eventually([&] { return peer.receivedText() == text && !peer.isOpen() && peer.closes() >= closes; });
}

}  // namespace alerttest
