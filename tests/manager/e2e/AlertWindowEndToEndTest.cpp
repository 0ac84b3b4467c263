// The alert window as the operator meets it in the program started as main starts it, with the
// relay box on a pseudo-terminal as serial port 12: the main tool "ID_Alert" raises the alert and
// switches the box on, "STOP" ends it, and a live alarm of an acquiring instrument raises it again
// with the instrument's line in the list; whenever the program ends, the box is left switched off.

#include "manager/alarms/alert/AlertList.h"
#include "manager/alarms/alert/FormAlert.h"
#include "manager/alarms/options/AlertTab.h"
#include "manager/alarms/options/FormOptions.h"
#include "manager/alarms/options/OptionsDialog.h"
#include "manager/shell/settings/IniSettingsCodec.h"
#include "manager/shell/settings/SettingsRegistry.h"
#include "manager/shell/settings/SettingsStore.h"
#include "platform/serial/SerialPorts.h"
#include "standin/serial/AlertBox.h"
#include "tests/manager/e2e/ProgramTestSupport.h"
#include "tests/support/Simulator.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <csignal>
#include <ostream>
#include <string>

#include <sys/types.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr int kAlertBoxPortOfTheRun = 12;
const QRgb kAlertCaptionRed = qRgb(255, 0, 0);
const QRgb kAlertShadowBlack = qRgb(0, 0, 0);
constexpr int kAlertShadowPixels = 2;
constexpr unsigned int kFramesPerSecond = 128;

// Whether a red pixel of the caption has a black one of its shadow 2 px right of and below it.
bool captionHasItsShadow(const QImage& image)
{
    for (int y = 0; y + kAlertShadowPixels < image.height(); ++y) {
        for (int x = 0; x + kAlertShadowPixels < image.width(); ++x) {
            if (image.pixel(x, y) == kAlertCaptionRed
                && image.pixel(x + kAlertShadowPixels, y + kAlertShadowPixels) == kAlertShadowBlack)
                return true;
        }
    }
    return false;
}

class AlertWindowEndToEndTest : public e2etest::ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        e2etest::ProgramFixture::SetUpTestSuite();
        useInstruments(e2etest::kArmedInstrument);
    }

    void SetUp() override
    {
        ASSERT_TRUE(box_.peer().isReady());
        box_.peer().mapToPort(platform::SerialPorts::process(), kAlertBoxPortOfTheRun);
    }

    // The program with the window of SIM0001 open, its settings file holding the alerts, the
    // alert window and the relay box on port 12, and an automatic stop of 10 s whose seconds
    // last long enough to be looked at.
    void startWithAlerts()
    {
        shell::ShellTiming timing = e2etest::shortTiming();
        timing.alertStopTick = 10min;
        startWithWindowOpen(QStringLiteral("SIM0001"), timing, {}, nullptr, [this] { writeSettingsFile(); });
    }

    void writeSettingsFile()
    {
        shell::SettingsStore& store = context().settingsStore();
        store.setSettingsDefaults();
        shell::IniSettings settings = store.settings();
        settings.configPath.folder = context().settings().configPath.folder;
        settings.alertEnabled = -1;
        settings.alertWindowEnabled = -1;
        settings.alertBoxEnabled = -1;
        settings.alertBoxPort = storedAlertBoxPort_;
        settings.multipleAlarmsEnabled = 0;
        settings.alertAutoStop = -1;
        settings.alertStopSeconds = 10;
        const QString path = settingsFolder_.path() + QStringLiteral("/ZelvarkManager.ini");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(shell::encodeIniSettings(settings));
        shell::SettingsRegistry::setIniFile(path);
    }

    void TearDown() override
    {
        e2etest::ProgramFixture::TearDown();
        shell::SettingsRegistry::setIniFile({});
    }

    alarms::FormAlert& alert() { return program_->wiring().alert(); }
    shell::Tool& alertTool() { return main().tool(QStringLiteral("ID_Alert")); }
    bool boxGot(const std::string& text)
    {
        return QTest::qWaitFor([&] { return box_.peer().receivedText() == text && !box_.peer().isOpen(); },
            e2etest::kGenerousMs);
    }

    QTemporaryDir settingsFolder_;
    standin::AlertBox box_;
    std::int32_t storedAlertBoxPort_ = kAlertBoxPortOfTheRun;
};

}  // namespace

TEST_F(AlertWindowEndToEndTest, TheToolRaisesTheAlertStopEndsItAndALiveAlarmRaisesItAgain)
{
    startWithAlerts();
    alarms::FormAlert& window = alert();
    ASSERT_FALSE(window.isVisible());

    // "ALERT": the window on top, the box switched on.
    clickOnBar("ID_Alert");
    ASSERT_TRUE(window.isVisible());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_TRUE(boxGot("1")) << box_.peer().receivedText();
    EXPECT_TRUE(QTest::qWaitFor([&] { return main().statusBarInfo().panel1() == QStringLiteral("AlertBox ON"); }, e2etest::kGenerousMs))
        << main().statusBarInfo().panel1().toStdString();
    e2etest::saveGrab(main(), QStringLiteral("alert-window-main-on"));
    const QImage shown = window.grab().toImage();
    shown.save(e2etest::artefact(QStringLiteral("alert-window-on")));
    EXPECT_TRUE(captionHasItsShadow(shown));
    EXPECT_EQ(window.commandStop().text(), QStringLiteral("STOP in: 10 sec."));

    // "STOP": the box switched off, the window gone, the tool released.
    QTest::mouseClick(&window.commandStop(), Qt::LeftButton);
    EXPECT_TRUE(boxGot("10")) << box_.peer().receivedText();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(alertTool().isPressed());
    EXPECT_EQ(alertTool().caption(), QStringLiteral("ALERT"));
    e2etest::saveGrab(main(), QStringLiteral("alert-window-stopped"));

    // A live alarm: a spike over the threshold a second ahead of the stream.
    const zvtest::Simulator simulator(qgetenv("ZELVARK_D2XX").toStdString());
    ASSERT_TRUE(simulator.loaded());
    ASSERT_TRUE(simulator.addSpike(0, simulator.streamCounters(0).framesMade + kFramesPerSecond, 1,
        e2etest::kSpikeChannel, e2etest::kSpikeAmplitude));
    const QRegularExpression line(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  .*  \\(SIM0001\\)$"));
    const bool listed = QTest::qWaitFor([&] {
        const QStringList lines = window.list().lines();
        return window.isVisible() && !lines.isEmpty() && line.match(lines.last()).hasMatch();
    }, e2etest::kGenerousMs);
    e2etest::saveGrab(window, QStringLiteral("alert-window-live-alarm"));
    ASSERT_TRUE(listed) << window.list().lines().join(u'\n').toStdString() << "\n" << logLines().join(u'\n').toStdString();
    EXPECT_TRUE(boxGot("101")) << box_.peer().receivedText();
    e2etest::saveGrab(main(), QStringLiteral("alert-window-main-live-alarm"));
}

// The stand-in box mapped as a board describes itself, with no port in the settings: an alarm
// finds it and switches its relay, and the options' "Get version" reads its name and version.
TEST_F(AlertWindowEndToEndTest, TheMappedStandInIsFoundAsTheBoardIs)
{
    platform::SerialPorts::process().setOverride(
        kAlertBoxPortOfTheRun, box_.peer().slavePath(), "Arduino Micro");
    storedAlertBoxPort_ = 0;
    startWithAlerts();

    const zvtest::Simulator simulator(qgetenv("ZELVARK_D2XX").toStdString());
    ASSERT_TRUE(simulator.loaded());
    ASSERT_TRUE(simulator.addSpike(0, simulator.streamCounters(0).framesMade + kFramesPerSecond, 1,
        e2etest::kSpikeChannel, e2etest::kSpikeAmplitude));
    ASSERT_TRUE(boxGot("1")) << box_.peer().receivedText() << "\n" << logLines().join(u'\n').toStdString();
    EXPECT_EQ(context().settings().alertBoxPort, kAlertBoxPortOfTheRun);
    EXPECT_TRUE(QTest::qWaitFor([&] { return main().statusBarInfo().panel1() == QStringLiteral("AlertBox ON"); }, e2etest::kGenerousMs))
        << main().statusBarInfo().panel1().toStdString();
    QTest::mouseClick(&alert().commandStop(), Qt::LeftButton);
    ASSERT_TRUE(boxGot("10")) << box_.peer().receivedText();

    action("ID_Options").trigger();
    alarms::AlertTab& tab = program_->wiring().options().alert();
    auto* getVersion = tab.FrameAlertBox.findChild<QPushButton*>(QStringLiteral("CommandTestUSBAlarm"));
    auto* label = tab.FrameAlertBox.findChild<QLabel*>(QStringLiteral("LabelTestUSBAlarm"));
    ASSERT_NE(getVersion, nullptr);
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(getVersion->isEnabled());
    QTest::mouseClick(getVersion, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return label->text() == QStringLiteral("ver. 1.0"); },
        e2etest::kGenerousMs))
        << label->text().toStdString();
    e2etest::saveGrab(program_->wiring().options().dialog().subWindow(), QStringLiteral("alert-box-version"));
    EXPECT_TRUE(boxGot("10dv")) << box_.peer().receivedText();
}

namespace {

// How the program is ended once an alarm has switched the box on, and whether the box still
// answers then.
struct RelayEndCase {
    const char* name;
    bool bySignal;
    bool boxAnswers;
};

void PrintTo(const RelayEndCase& end, std::ostream* out)
{
    *out << end.name;
}

class RelayAtTheEndEndToEndTest : public AlertWindowEndToEndTest, public ::testing::WithParamInterface<RelayEndCase> {};

// The box's last command is "0", sent before its port closed; a box that no longer answers holds
// the end only for its reply time.
TEST_P(RelayAtTheEndEndToEndTest, TheRelayAnAlarmSwitchedOnIsSwitchedOffAtTheEnd)
{
    startWithAlerts();
    const zvtest::Simulator simulator(qgetenv("ZELVARK_D2XX").toStdString());
    ASSERT_TRUE(simulator.loaded());
    ASSERT_TRUE(simulator.addSpike(0, simulator.streamCounters(0).framesMade + kFramesPerSecond, 1,
        e2etest::kSpikeChannel, e2etest::kSpikeAmplitude));
    ASSERT_TRUE(boxGot("1")) << box_.peer().receivedText() << "\n" << logLines().join(u'\n').toStdString();
    if (!GetParam().boxAnswers)
        box_.setSilent();

    if (GetParam().bySignal)
        ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    else
        action("ID_Exit").trigger();

    ASSERT_TRUE(QTest::qWaitFor([this] { return main().shutDown(); }, e2etest::kGenerousMs));
    EXPECT_TRUE(boxGot("10")) << box_.peer().receivedText();
    EXPECT_EQ(box_.peer().closes(), 2);
}

INSTANTIATE_TEST_SUITE_P(EachEnd, RelayAtTheEndEndToEndTest,
    ::testing::Values(RelayEndCase{"Sigterm", true, true}, RelayEndCase{"Exit", false, true},
        RelayEndCase{"SigtermWithASilentBox", true, false}),
    [](const ::testing::TestParamInfo<RelayEndCase>& info) { return std::string(info.param.name); });

}  // namespace
