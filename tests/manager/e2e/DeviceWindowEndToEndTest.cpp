// The program started as main starts it, offscreen, on two simulated instruments whose
// windows the last run left open: an idle one and one that acquires from the start.

#include "iozelvark/IOZelvark.h"
#include "iozelvark/naming/FileNames.h"
#include "iozelvark/protocol/HeaderImage.h"
#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/panes/InfoBanner.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/devicewindow/window/WindowFrame.h"
#include "manager/devicewindow/window/WindowTimers.h"
#include "manager/program/ManagerProgram.h"
#include "manager/shell/settings/DeviceConfigStore.h"
#include "manager/shell/files/FixedText.h"
#include "manager/shell/messages/MsgBox.h"
#include "manager/shell/mainwindow/MDIFormMain.h"
#include "platform/OleColor.h"
#include "platform/files/File.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/widget/PlotterWidget.h"
#include "platform/sync/PumpGuard.h"
#include "standin/exports/SimControl.h"
#include "tests/manager/e2e/ProgramTestSupport.h"
#include "tests/support/Simulator.h"
#include "tests/support/TestApplication.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Outcome = shell::Startup::Outcome;

const char kWindowInstruments[] = "nodes = 2\n"
                            "node.0.model = 192\n"
                            "node.0.serial = SIM0001\n"
                            "node.0.status.14 = 2\n"
                            "node.0.status.15 = 4\n"
                            "node.1.model = 192\n"
                            "node.1.serial = SIM0002\n"
                            "node.1.acquiring = 1\n"
                            "node.1.sine = 0 1 2000\n"
                            "node.1.sine = 1 1 2000\n"
                            "node.1.sine = 2 1 2000\n";

class DeviceWindowEndToEndTest : public e2etest::ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        e2etest::ProgramFixture::SetUpTestSuite();
        useInstruments(kWindowInstruments);
    }

    void storeOpenConfig(const QString& serial, const std::function<void(shell::DeviceConfig&)>& edit)
    {
        ASSERT_TRUE(e2etest::storeOpenConfig(context().deviceConfigs(), serial, edit));
    }

    // The program started on both instruments, whose windows the last run left open at the
    // places the configurations give.
    void startWithBothWindowsOpen(const shell::ShellTiming& timing = {})
    {
        program_ = std::make_unique<manager::ManagerProgram>(QStringList{QStringLiteral("/nopresentation")}, &schedule_, timing);
        context().setOnShutdown({});
        configFolder_ = context().baseFolder() + QStringLiteral("Config/");
        QDir().mkpath(configFolder_);
        context().settings().configPath.folder = configFolder_;
        // The records carry the channel names of the message table, as the program's own do.
        context().messages().setDefaultLanguage();
        storeOpenConfig(QStringLiteral("SIM0001"), [](shell::DeviceConfig& config) {
            config.block2.top = 600;
            config.block2.left = 300;
            // Tall enough for its rows apart and its traces in any of the usual fonts.
            config.block2.height = 6000;
            config.block2.width = 9000;
        });
        storeOpenConfig(QStringLiteral("SIM0002"), [](shell::DeviceConfig& config) {
            config.block2.top = 600;
            config.block2.left = 9600;
            config.block2.height = 6000;
            config.block2.width = 9000;
        });
        ASSERT_EQ(program_->start(), Outcome::Running);
        closeFirstRunBox();
        main().resize(1400, 900);
    }

    devicewindow::FormPlotter* windowOf(const QString& serial) { return e2etest::deviceWindowOf(main(), serial); }

    bool logged(const QString& text)
    {
        const QStringList lines = logLines();
        return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(text); });
    }

    // The log holds then on a line after the first that holds first.
    bool loggedAfter(const QString& first, const QString& then)
    {
        const QStringList lines = logLines();
        const auto at = std::find_if(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(first); });
        return std::any_of(at, lines.end(), [&](const QString& line) { return line.contains(then); });
    }

    // After a Save that failed with the log's line: acquiring again, the memory recording ended,
    // with the live view and a Save that can be pressed. meanwhile runs at every look.
    bool waitBackToAcquiring(devicewindow::FormPlotter& window, const QString& failedLine,
        const std::function<void()>& meanwhile = [] {})
    {
        devicewindow::WindowEnginePort& engine = window.engine();
        return QTest::qWaitFor([&] {
            meanwhile();
            return logged(failedLine) && engine.acquiring() && !engine.savingOnZelvark() && toolOf(window, "ID_Save").isEnabled()
                   && !toolOf(window, "ID_Save").isPressed() && toolOf(window, "ID_ViewTraces").isPressed()
                   && toolOf(window, "ID_Acquire").isPressed();
        }, e2etest::kGenerousMs);
    }

    // What waitBackToAcquiring looks at, for a failure's message.
    std::string acquiringStates(devicewindow::FormPlotter& window)
    {
        devicewindow::WindowEnginePort& engine = window.engine();
        std::ostringstream states;
        states << engine.acquiring() << engine.savingOnZelvark() << toolOf(window, "ID_Save").isEnabled()
               << toolOf(window, "ID_Save").isPressed() << toolOf(window, "ID_ViewTraces").isPressed()
               << toolOf(window, "ID_Acquire").isPressed() << '\n' << logLines().join(u'\n').toStdString();
        return states.str();
    }

    static shell::Tool& toolOf(devicewindow::FormPlotter& window, const char* key)
    {
        return window.tools().tool(QString::fromLatin1(key));
    }

    QString configFolder_;
};

// The texts the window's banner showed, in turn, as often as it is looked at.
class BannerWatch {
public:
    explicit BannerWatch(devicewindow::FormPlotter& window) : window_(window) {}

    // True, so that it can stand in a wait's condition.
    bool look()
    {
        const QString now = shown();
        if (seen_.isEmpty() || seen_.last() != now)
            seen_.append(now);
        return true;
    }
    // The text shown now; empty while the banner is hidden.
    QString shown() const
    {
        const devicewindow::InfoBanner& banner = window_.banner();
        return banner.hasLabels() && window_.plotter().LabelVisible(banner.infoLabelIndex) ? banner.bannerText() : QString();
    }
    const QStringList& seen() const { return seen_; }
    // What was seen from the first showing of text on.
    QStringList since(const QString& text) const { return seen_.mid(seen_.indexOf(text)); }

private:
    devicewindow::FormPlotter& window_;
    QStringList seen_;
};

// Pure red pixels on the window's trace area: the error colour's banner text.
int redPixels(devicewindow::FormPlotter& window)
{
    const QImage grab = window.frame().PlotterTraces().grab().toImage();
    int count = 0;
    for (int y = 0; y < grab.height(); ++y) {
        for (int x = 0; x < grab.width(); ++x)
            count += grab.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
    }
    return count;
}

// Pixels of colour within a pixel of row y.
bool hasColourNearRow(const QImage& image, QRgb colour, int y)
{
    for (int row = std::max(0, y - 1); row <= std::min(image.height() - 1, y + 1); ++row) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, row) == colour)
                return true;
        }
    }
    return false;
}

}  // namespace

TEST_F(DeviceWindowEndToEndTest, ReopensAnIdleAndAnAcquiringInstrumentAndClosesOne)
{
    zvtest::Simulator simulator(qgetenv("ZELVARK_D2XX").toStdString());
    ASSERT_TRUE(simulator.loaded());
    startWithBothWindowsOpen();
    const QString configFolder = configFolder_;
    devicewindow::FormPlotter* idle = windowOf(QStringLiteral("SIM0001"));
    devicewindow::FormPlotter* acquiring = windowOf(QStringLiteral("SIM0002"));
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(acquiring, nullptr);

    // The idle instrument's window where its configuration places it.
    QMdiSubWindow& idleSub = idle->subWindow();
    EXPECT_TRUE(idleSub.isVisible());
    EXPECT_EQ(idleSub.geometry(), QRect(20, 40, 600, 400));
    EXPECT_TRUE(idleSub.windowTitle().endsWith(QStringLiteral("(SIM0001)")));
    const QString winKey = QStringLiteral("ID_Win%1").arg(idle->state().indexPlot + 1, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(main().tool(winKey).caption(), idleSub.windowTitle());
    EXPECT_TRUE(main().tool(winKey).isVisible());
    // The three top rows, one under the other.
    QToolBar* rows[] = {idle->findChild<QToolBar*>(QStringLiteral("ToolBarTop2")),
        idle->findChild<QToolBar*>(QStringLiteral("ToolBarTop3")), idle->findChild<QToolBar*>(QStringLiteral("ToolBarTop"))};
    for (QToolBar* row : rows) {
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->isVisible());
    }
    EXPECT_LE(rows[0]->geometry().bottom(), rows[1]->geometry().top());
    EXPECT_LE(rows[1]->geometry().bottom(), rows[2]->geometry().top());
    const QImage idleGrab = idleSub.grab().toImage();
    idleGrab.save(e2etest::artefact(QStringLiteral("idle-window")));
    plotter::PlotterWidget& idlePlotter = idle->frame().PlotterTraces();
    const QPoint corner = idlePlotter.mapTo(&idleSub, QPoint(idlePlotter.width() - 1 - 10, 10));
    EXPECT_EQ(idleGrab.pixelColor(corner), QColor(255, 255, 255));

    // Live traces of the acquiring instrument, taken over at binding.
    plotter::PlotterWidget& livePlotter = acquiring->frame().PlotterTraces();
    plotter::PlotterCore& live = acquiring->plotter();
    ASSERT_EQ(live.NumTraces(), 3);
    int pages = 0;
    QObject::connect(&acquiring->engine(), &devicewindow::WindowEnginePort::traceReady, [&pages] { ++pages; });
    const QRgb bar = qRgb(192, 255, 192);
    QImage first;
    const bool drawn = QTest::qWaitFor([&] {
        first = livePlotter.grab().toImage();
        if (!e2etest::hasColour(first, bar))
            return false;
        const QRgb colours[] = {qRgb(0, 64, 0), qRgb(0, 0, 64), qRgb(64, 0, 64)};
        for (std::int16_t trace = 0; trace < 3; ++trace) {
            const int baseline = qRound(live.offsetToPixelY(live.TraceBaselinePosition(trace)));
            if (!hasColourNearRow(first, colours[trace], baseline))
                return false;
        }
        return true;
    }, e2etest::kGenerousMs);
    first.save(e2etest::artefact(QStringLiteral("live-traces")));
    acquiring->subWindow().grab().save(e2etest::artefact(QStringLiteral("acquiring-window")));
    ASSERT_TRUE(drawn) << pages << " pages";
    QImage later;
    const bool liveMoved = QTest::qWaitFor([&] {
        later = livePlotter.grab().toImage();
        return first.copy(live.traceRect()) != later.copy(live.traceRect());
    }, e2etest::kGenerousMs);
    later.save(e2etest::artefact(QStringLiteral("live-traces-later")));
    EXPECT_TRUE(liveMoved);
    // The engine offers its next page only once the window acknowledged the last one, so pages
    // that keep coming are pages acknowledged one for one.
    const int before = pages;
    EXPECT_TRUE(QTest::qWaitFor([&] { return pages - before > 3 * 16; }, e2etest::kGenerousMs)) << pages - before << " pages";
    main().grab().save(e2etest::artefact(QStringLiteral("main-with-windows")));

    // The idle window dragged by its title bar, then closed with its close button.
    const QPoint grip = e2etest::titleBarPart(idleSub, QStyle::SC_TitleBarLabel).center();
    e2etest::drag(idleSub, grip, grip + QPoint(60, 30));
    const QRect moved = idleSub.geometry();
    EXPECT_EQ(moved.topLeft(), QPoint(80, 70));
    e2etest::clickCloseBox(idleSub);
    EXPECT_TRUE(idleSub.isHidden());
    const std::vector<std::string> wire = simulator.wireEvents(0);
    EXPECT_NE(std::find(wire.begin(), wire.end(), std::string("close")), wire.end());
    shell::DeviceConfig stored;
    context().deviceConfigs().readDeviceConfig(stored, configFolder + QStringLiteral("Config SIM0001.config"));
    ASSERT_TRUE(stored.isValid());
    EXPECT_EQ(std::int32_t{stored.block1.open}, 0);
    EXPECT_EQ(std::int32_t{stored.block2.top}, moved.top() * 15);
    EXPECT_EQ(std::int32_t{stored.block2.left}, moved.left() * 15);
}

namespace {

using e2etest::clickTool;
using e2etest::toolButton;
using e2etest::toolButtonOnAnyBar;

// The lightness of the darkest pixel: the text of a button.
int darkestLightness(const QImage& image)
{
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            darkest = std::min(darkest, QColor(image.pixel(x, y)).lightness());
    }
    return darkest;
}

}  // namespace

TEST_F(DeviceWindowEndToEndTest, ToolsShowEachInstrumentsStateAndAStoppedStreamIsLoggedAndTakenUpAgain)
{
    zvtest::Simulator simulator(qgetenv("ZELVARK_D2XX").toStdString());
    ASSERT_TRUE(simulator.loaded());
    startWithBothWindowsOpen();
    devicewindow::FormPlotter* idle = windowOf(QStringLiteral("SIM0001"));
    devicewindow::FormPlotter* acquiring = windowOf(QStringLiteral("SIM0002"));
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(acquiring, nullptr);
    const auto tool = [](devicewindow::FormPlotter* form, const char* key) -> shell::Tool& {
        return form->tools().tool(QString::fromLatin1(key));
    };
    // The acquiring window's live view, taken over at binding, is reported by the engine; the
    // loop label shows once a state report refreshes the tools after the binding's lists.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return tool(acquiring, "ID_ViewTraces").isPressed() && tool(idle, "ID_TimeLoop").isVisible();
    }, e2etest::kGenerousMs));

    EXPECT_TRUE(tool(idle, "ID_Acquire").isEnabled());
    EXPECT_FALSE(tool(idle, "ID_Acquire").isPressed());
    EXPECT_EQ(tool(idle, "ID_Acquire").caption(), QStringLiteral("Run "));
    EXPECT_EQ(tool(idle, "ID_Freq").entries(),
        QStringList({QStringLiteral("128 Hz"), QStringLiteral("256 Hz"), QStringLiteral("512 Hz"), QStringLiteral("1024 Hz")}));
    EXPECT_EQ(tool(idle, "ID_Freq").text(), QStringLiteral("128 Hz"));
    EXPECT_EQ(tool(idle, "ID_SiteNumber").entries(),
        QStringList({QStringLiteral(" 1"), QStringLiteral(" 2"), QStringLiteral(" 3"), QStringLiteral(" 4")}));
    EXPECT_EQ(tool(idle, "ID_SiteNumber").text(), QStringLiteral(" 2"));
    EXPECT_EQ(tool(idle, "ID_ImportSiteNumber").caption(), QStringLiteral("2"));
    EXPECT_EQ(tool(idle, "ID_Duration").text(), QStringLiteral(" Free"));
    EXPECT_TRUE(tool(idle, "ID_TimeLoop").isVisible());
    EXPECT_TRUE(tool(idle, "ID_TimeLoop").caption().startsWith(QStringLiteral("Loop: ")));
    EXPECT_TRUE(tool(idle, "ID_Site").isEnabled());
    EXPECT_TRUE(tool(idle, "ID_Alias").isEnabled());

    EXPECT_TRUE(tool(acquiring, "ID_Acquire").isPressed());
    EXPECT_EQ(tool(acquiring, "ID_Acquire").caption(), QStringLiteral("Stop"));
    for (const char* key : {"ID_Site", "ID_Alias", "ID_Import"})
        EXPECT_FALSE(tool(acquiring, key).isEnabled()) << key;
    EXPECT_TRUE(tool(acquiring, "ID_ViewTraces").isPressed());

    QWidget* idleRun = toolButton(*idle, "ToolBarTop2", "ID_Acquire");
    QWidget* acquiringRun = toolButton(*acquiring, "ToolBarTop2", "ID_Acquire");
    QWidget* idleImport = toolButton(*idle, "ToolBarTop2", "ID_Import");
    QWidget* acquiringImport = toolButton(*acquiring, "ToolBarTop2", "ID_Import");
    ASSERT_TRUE(idleRun && acquiringRun && idleImport && acquiringImport);
    idle->subWindow().grab().save(e2etest::artefact(QStringLiteral("idle-tools")));
    acquiring->subWindow().grab().save(e2etest::artefact(QStringLiteral("acquiring-tools")));
    const QImage idleRunGrab = idleRun->grab().toImage();
    const QImage acquiringRunGrab = acquiringRun->grab().toImage();
    idleRunGrab.save(e2etest::artefact(QStringLiteral("run-released")));
    acquiringRunGrab.save(e2etest::artefact(QStringLiteral("run-pressed")));
    const QPoint inside(2, 2);
    EXPECT_NE(idleRunGrab.pixel(inside), acquiringRunGrab.pixel(inside));
    const QImage idleImportGrab = idleImport->grab().toImage();
    const QImage acquiringImportGrab = acquiringImport->grab().toImage();
    idleImportGrab.save(e2etest::artefact(QStringLiteral("import-enabled")));
    acquiringImportGrab.save(e2etest::artefact(QStringLiteral("import-disabled")));
    EXPECT_GT(darkestLightness(acquiringImportGrab), darkestLightness(idleImportGrab));

    // The acquiring instrument's stream stops, its acquisition goes on.
    ASSERT_TRUE(simulator.setFault(1, ZV_FAULT_STREAM_STOPS, 1, false));
    // The window's key, the list's 16 characters, leads the line.
    const QString timeout = QStringLiteral("SIM0002").leftJustified(16) + QStringLiteral("Error: 31 => TIMEOUT");
    const bool logged = QTest::qWaitFor([&] {
        const QStringList lines = logLines();
        return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.endsWith(timeout); });
    }, e2etest::kGenerousMs);
    context().log().logWindow().grab().save(e2etest::artefact(QStringLiteral("log-stream-stopped")));
    EXPECT_TRUE(logged) << logLines().join(u'\n').toStdString();

    // The window says so, and its tools follow the engine: acquisition on, no live traces.
    const QString stopped = QStringLiteral("Stream stopped: the instrument goes on acquiring");
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QStringList lines = logLines();
        return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.endsWith(stopped); });
    }, e2etest::kGenerousMs)) << logLines().join(u'\n').toStdString();
    EXPECT_TRUE(tool(acquiring, "ID_Acquire").isPressed());
    EXPECT_TRUE(tool(acquiring, "ID_Acquire").isEnabled());
    EXPECT_FALSE(tool(acquiring, "ID_ViewTraces").isPressed());
    ASSERT_TRUE(tool(acquiring, "ID_ViewTraces").isEnabled());
    // The red banner over the traces, the clock stopped, nothing to save.
    QWidget& traces = acquiring->frame().PlotterTraces();
    const QRgb red = platform::OleColor::toArgb(
        static_cast<std::uint32_t>(acquiring->deviceConfig().block3.display.errorColour));
    const auto bannerShown = [&] { return e2etest::hasColour(traces.grab().toImage(), red); };
    EXPECT_TRUE(QTest::qWaitFor(bannerShown, e2etest::kGenerousMs));
    acquiring->subWindow().grab().save(e2etest::artefact(QStringLiteral("stream-stopped")));
    EXPECT_FALSE(acquiring->timers().TimerSeconds.isActive());
    EXPECT_FALSE(tool(acquiring, "ID_Save").isEnabled());

    // Live traces start the stream again in the same window.
    const std::int32_t before = acquiring->engine().currentSamples();
    clickTool(*acquiring, "ID_ViewTraces");
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return tool(acquiring, "ID_ViewTraces").isPressed() && acquiring->engine().currentSamples() > before;
    }, e2etest::kGenerousMs));
    // As after a start: the banner gone, the clock counting in the caption, saving offered.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bannerShown(); }, e2etest::kGenerousMs));
    const QString caption = acquiring->subWindow().windowTitle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return acquiring->subWindow().windowTitle() != caption; }, e2etest::kGenerousMs)) << caption.toStdString();
    EXPECT_TRUE(tool(acquiring, "ID_Save").isEnabled());
    EXPECT_FALSE(tool(acquiring, "ID_Save").isPressed());
    EXPECT_TRUE(tool(acquiring, "ID_Acquire").isPressed());
    acquiring->subWindow().grab().save(e2etest::artefact(QStringLiteral("stream-back")));
}

namespace {

// The numbers of the parameters written, from the parameter packets on the wire.
std::vector<int> parametersWritten(const zvtest::Simulator& simulator, int node)
{
    std::vector<int> numbers;
    const std::string head = "rx packet 0D 0A 03 ";
    for (const std::string& event : simulator.wireEvents(node)) {
        if (!event.starts_with(head))
            continue;
        // Two bytes after the head, then the parameter number.
        const std::string number = event.substr(head.size() + 3 * 3, 2);
        numbers.push_back(std::stoi(number, nullptr, 16));
    }
    return numbers;
}

std::vector<std::string> framesSent(const zvtest::Simulator& simulator, int node, const std::string& prefix)
{
    std::vector<std::string> frames;
    const std::string head = "rx frame " + prefix;
    for (const std::string& event : simulator.wireEvents(node)) {
        if (event.starts_with(head))
            frames.push_back(event.substr(9));
    }
    return frames;
}

}  // namespace

TEST_F(DeviceWindowEndToEndTest, ClockBeepAndRemoteKeysReachTheIdleInstrument)
{
    zvtest::Simulator simulator(qgetenv("ZELVARK_D2XX").toStdString());
    ASSERT_TRUE(simulator.loaded());
    startWithBothWindowsOpen();
    devicewindow::FormPlotter* idle = windowOf(QStringLiteral("SIM0001"));
    ASSERT_NE(idle, nullptr);
    idle->subWindow().resize(1300, 500);
    shell::Tool& setClock = idle->tools().tool(QStringLiteral("ID_SetClock"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return setClock.isEnabled(); }, e2etest::kGenerousMs));

    simulator.clearWireLog(0);
    clickTool(*idle, "ID_SetClock");
    EXPECT_FALSE(setClock.isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return parametersWritten(simulator, 0).size() >= 3; }, e2etest::kGenerousMs));
    EXPECT_EQ(parametersWritten(simulator, 0), (std::vector<int>{13, 14, 15}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return setClock.isEnabled(); }, e2etest::kGenerousMs));

    simulator.clearWireLog(0);
    for (const char* key : {"ID_ButtonDown", "ID_ButtonUp", "ID_ButtonLeft", "ID_ButtonRight"})
        clickTool(*idle, key);
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesSent(simulator, 0, "3,").size() >= 4; }, e2etest::kGenerousMs));
    EXPECT_EQ(framesSent(simulator, 0, "3,"), (std::vector<std::string>{"3,0", "3,2", "3,1", "3,3"}));

    // The beep goes out as "EXCM001003", which the stand-in logs as command 1, argument 3.
    simulator.clearWireLog(0);
    clickTool(*idle, "ID_Beep");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !framesSent(simulator, 0, "1,3").empty(); }, e2etest::kGenerousMs));
    idle->subWindow().grab().save(e2etest::artefact(QStringLiteral("idle-commands")));
}

namespace {

bool wireHas(const zvtest::Simulator& simulator, int node, const std::string& event)
{
    const std::vector<std::string> wire = simulator.wireEvents(node);
    return std::find(wire.begin(), wire.end(), event) != wire.end();
}

// The part of the grab a widget of the window covers.
QImage partOf(const QImage& grab, QWidget& widget, QWidget& window)
{
    return grab.copy(QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size()));
}

}  // namespace

TEST_F(DeviceWindowEndToEndTest, ListsTextBoxesAndKeysOfTheIdleWindowReachItsInstrument)
{
    zvtest::Simulator simulator(qgetenv("ZELVARK_D2XX").toStdString());
    ASSERT_TRUE(simulator.loaded());
    startWithBothWindowsOpen();
    devicewindow::FormPlotter* idle = windowOf(QStringLiteral("SIM0001"));
    ASSERT_NE(idle, nullptr);
    QMdiSubWindow& window = idle->subWindow();
    window.resize(1300, 500);
    const auto tool = [idle](const char* key) -> shell::Tool& { return idle->tools().tool(QString::fromLatin1(key)); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return tool("ID_Freq").isEnabled() && tool("ID_TimeLoop").isVisible(); }, e2etest::kGenerousMs));
    QComboBox* freq = tool("ID_Freq").combo();
    QComboBox* sites = tool("ID_SiteNumber").combo();
    QLineEdit* site = tool("ID_Site").lineEdit();
    QWidget* siteShown = toolButtonOnAnyBar(*idle, "ID_ImportSiteNumber");
    ASSERT_TRUE(freq && sites && site && siteShown);
    ASSERT_EQ(tool("ID_ImportSiteNumber").caption(), QStringLiteral("2"));
    const QImage before = window.grab().toImage();
    before.save(e2etest::artefact(QStringLiteral("lists-before")));
    const QString loopBefore = tool("ID_TimeLoop").caption();
    simulator.clearWireLog(0);

    // The next rate by the keyboard: parameter 17 gets rate code 3 and the loop follows.
    freq->setFocus();
    QTest::keyClick(freq, Qt::Key_Down);
    EXPECT_EQ(tool("ID_Freq").text(), QStringLiteral("256 Hz"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return wireHas(simulator, 0, "rx packet 0D 0A 03 00 00 03 11 01 00 0D 0A"); }, e2etest::kGenerousMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tool("ID_TimeLoop").caption() != loopBefore; }, e2etest::kGenerousMs)) << loopBefore.toStdString();

    // Site 3 of the four.
    sites->setFocus();
    QTest::keyClick(sites, Qt::Key_Down);
    EXPECT_EQ(tool("ID_SiteNumber").text(), QStringLiteral(" 3"));
    EXPECT_EQ(tool("ID_ImportSiteNumber").caption(), QStringLiteral("3"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return wireHas(simulator, 0, "rx packet 0D 0A 03 00 00 00 12 00 03 0D 0A"); }, e2etest::kGenerousMs));
    const QImage after = window.grab().toImage();
    after.save(e2etest::artefact(QStringLiteral("lists-after")));
    EXPECT_NE(partOf(before, *freq, window), partOf(after, *freq, window));
    EXPECT_NE(partOf(before, *siteShown, window), partOf(after, *siteShown, window));

    // A site typed with what a folder name cannot hold, then one that leaves nothing.
    const auto typeSite = [site](const char* text) {
        site->setFocus();
        site->selectAll();
        QTest::keyClicks(site, QString::fromLatin1(text));
        QTest::keyClick(site, Qt::Key_Return);
    };
    typeSite("A/B:C");
    EXPECT_EQ(site->text(), QStringLiteral("ABC"));
    typeSite("..");
    EXPECT_EQ(site->text(), QStringLiteral("Site default"));
    window.grab().save(e2etest::artefact(QStringLiteral("site-default")));

    // "+" on the traces is the window's key; in the site box it is only the box's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle->state().keyReady; }, e2etest::kGenerousMs));
    plotter::PlotterWidget& traces = idle->frame().PlotterTraces();
    traces.setFocus();
    QTest::keyClick(&traces, '+');
    const QString keyLine = QStringLiteral("SIM0001").leftJustified(16) + QStringLiteral("key: 43");
    const QStringList lines = logLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().endsWith(keyLine)) << lines.last().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle->state().keyReady; }, e2etest::kGenerousMs));
    const auto keyLines = [&] {
        const QStringList all = logLines();
        return std::count_if(all.begin(), all.end(), [&](const QString& line) { return line.contains(QStringLiteral("key: ")); });
    };
    const auto keysLogged = keyLines();
    site->setFocus();
    QTest::keyClick(site, '+');
    EXPECT_EQ(site->text(), QStringLiteral("Site default+"));
    EXPECT_EQ(keyLines(), keysLogged);
    EXPECT_TRUE(idle->state().keyReady);
    context().log().logWindow().grab().save(e2etest::artefact(QStringLiteral("log-key")));
}

namespace {

// The size of the file, -1 while it does not exist.
qint64 fileSize(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : -1;
}

}  // namespace

TEST_F(DeviceWindowEndToEndTest, SaveRecordsTheAcquiringInstrumentWhileItsTracesGoOn)
{
    zvtest::Simulator simulator(qgetenv("ZELVARK_D2XX").toStdString());
    ASSERT_TRUE(simulator.loaded());
    startWithBothWindowsOpen();
    devicewindow::FormPlotter* acquiring = windowOf(QStringLiteral("SIM0002"));
    ASSERT_NE(acquiring, nullptr);
    acquiring->subWindow().resize(1300, 600);
    const auto tool = [&](const char* key) -> shell::Tool& { return acquiring->tools().tool(QString::fromLatin1(key)); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return tool("ID_ViewTraces").isPressed() && tool("ID_Save").isEnabled(); }, e2etest::kGenerousMs));

    const char* const lockedKeys[] = {"ID_Acquire", "ID_Save", "ID_ExpFile", "ID_ViewTraces"};
    std::map<std::string, int> darkestBefore;
    for (const char* key : lockedKeys) {
        QWidget* button = toolButtonOnAnyBar(*acquiring, key);
        ASSERT_NE(button, nullptr) << key;
        darkestBefore[key] = darkestLightness(button->grab().toImage());
    }
    acquiring->subWindow().grab().save(e2etest::artefact(QStringLiteral("save-before")));

    clickTool(*acquiring, "ID_Save");
    acquiring->subWindow().grab().save(e2etest::artefact(QStringLiteral("save-clicked")));
    for (const char* key : lockedKeys) {
        const QImage grab = toolButtonOnAnyBar(*acquiring, key)->grab().toImage();
        grab.save(e2etest::artefact(QStringLiteral("save-clicked-") + QString::fromLatin1(key)));
        EXPECT_GT(darkestLightness(grab), darkestBefore[key]) << key;
    }

    // The catch-up brings what the instrument recorded before the click into the new file; the
    // live traces go on after it.
    devicewindow::WindowEnginePort& engine = acquiring->engine();
    const QString caughtUpLine = QStringLiteral("SIM0002").leftJustified(16) + QStringLiteral("Synchronize: Successfully");
    const bool caughtUp = QTest::qWaitFor([&] {
        const QStringList lines = logLines();
        return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.endsWith(caughtUpLine); })
               && tool("ID_ViewTraces").isPressed() && tool("ID_FileName").caption().endsWith(QStringLiteral(".trc"));
    }, e2etest::kGenerousMs);
    ASSERT_TRUE(caughtUp) << logLines().join(u'\n').toStdString();
    const QString name = engine.nameTRC();
    ASSERT_TRUE(name.endsWith(QStringLiteral(".trc"))) << name.toStdString();
    const QString path = QDir(engine.pathFile()).filePath(engine.site().trimmed() + u'/' + engine.partPath() + u'/' + name);
    EXPECT_EQ(tool("ID_FileName").caption(), name);
    EXPECT_TRUE(tool("ID_Save").isPressed());

    // 3 channels of 2 bytes at 128 Hz.
    constexpr double kBytesPerSecond = 3 * 2 * 128;
    constexpr qint64 kPageBytes = 1024 * 2;
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileSize(path) > 0; }, e2etest::kGenerousMs)) << path.toStdString();
    plotter::PlotterWidget& livePlotter = acquiring->frame().PlotterTraces();
    const QRect traces = acquiring->plotter().traceRect();
    const QImage first = livePlotter.grab().toImage();
    QImage second;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        second = livePlotter.grab().toImage();
        return first.copy(traces) != second.copy(traces);
    }, e2etest::kGenerousMs));
    first.save(e2etest::artefact(QStringLiteral("saving-traces-1")));
    second.save(e2etest::artefact(QStringLiteral("saving-traces-2")));
    // A busy host writes in bursts after a lag, so the rate is judged over some stretch of at
    // least 6 simulated seconds in which the recorder kept pace at both ends; at that length
    // half or double the rate is more than a page off.
    struct Sample {
        double at;
        qint64 size;
    };
    std::vector<Sample> samples;
    QString stretch;
    const bool keptPace = QTest::qWaitFor([&] {
        const Sample last{simulator.now(), fileSize(path)};
        for (const Sample& earlier : samples) {
            const double seconds = (last.at - earlier.at) / 1000;
            if (seconds < 6)
                break;
            const double grown = static_cast<double>(last.size - earlier.size);
            stretch = QStringLiteral("%1 B in %2 s").arg(grown).arg(seconds);
            if (std::abs(grown - kBytesPerSecond * seconds) <= kPageBytes)
                return true;
        }
        samples.push_back(last);
        return false;
    }, e2etest::kGenerousMs);
    EXPECT_TRUE(keptPace) << stretch.toStdString();
    acquiring->subWindow().grab().save(e2etest::artefact(QStringLiteral("saving-window")));
}

// The shutdown waits for both engines without pumping inside a close: the main window's close
// comes back once the windows have unloaded, and by then the recording is closed whole.
TEST_F(DeviceWindowEndToEndTest, ClosingTheProgramWhileOneWindowRecordsClosesEverythingWhole)
{
    zvtest::Simulator simulator(qgetenv("ZELVARK_D2XX").toStdString());
    ASSERT_TRUE(simulator.loaded());
    startWithBothWindowsOpen();
    devicewindow::FormPlotter* acquiring = windowOf(QStringLiteral("SIM0002"));
    ASSERT_NE(acquiring, nullptr);
    const auto tool = [&](const char* key) -> shell::Tool& { return acquiring->tools().tool(QString::fromLatin1(key)); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return tool("ID_ViewTraces").isPressed() && tool("ID_Save").isEnabled(); }, e2etest::kGenerousMs));
    clickTool(*acquiring, "ID_Save");
    devicewindow::WindowEnginePort& engine = acquiring->engine();
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.nameTRC().endsWith(QStringLiteral(".trc")); }, e2etest::kGenerousMs));
    const QString folder = QDir(engine.pathFile()).filePath(engine.site().trimmed() + u'/' + engine.partPath());
    const QString name = engine.nameTRC();
    // The header is written first; the window records once samples follow it.
    qint64 headerOnly = -1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (headerOnly = fileSize(folder + u'/' + name)) > 0; }, e2etest::kGenerousMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileSize(folder + u'/' + name) > headerOnly; }, e2etest::kGenerousMs));

    std::vector<std::string> refused;
    const auto previous = platform::setRefusedPumpObserver([&](const char* what) { refused.emplace_back(what); });
    EXPECT_FALSE(main().close()) << "the close waits for the pause and the engines";
    EXPECT_TRUE(main().shuttingDown());
    EXPECT_TRUE(QTest::qWaitFor([&] { return main().shutDown(); }, e2etest::kGenerousMs));
    platform::setRefusedPumpObserver(previous);
    EXPECT_TRUE(refused.empty()) << refused.front();
    EXPECT_FALSE(main().isVisible());
    EXPECT_TRUE(context().plotterWindows().empty());
    EXPECT_TRUE(QFileInfo::exists(context().settingsStore().settingsFilePath()));
    for (const int node : {0, 1}) {
        const std::vector<std::string> wire = simulator.wireEvents(node);
        EXPECT_NE(std::find(wire.begin(), wire.end(), std::string("close")), wire.end()) << node;
    }
    const qint64 closedSize = fileSize(folder + u'/' + name);
    iozelvark::IOZelvark reader;
    ASSERT_TRUE(reader.setFileNameTRC(folder, name));
    EXPECT_EQ(reader.Open(folder + u'/' + name, 0), 0);
    EXPECT_GT(reader.totalLengthTime(), 0.0);
    EXPECT_EQ(fileSize(folder + u'/' + name), closedSize);
}

// A Save whose folder cannot be made, a plain file standing where the site's folder goes:
// the log names what stood in the way, the instrument's memory recording that the Save began
// ends, and the window is back acquiring with its live view and a Save that works once the
// way is clear.
TEST_F(DeviceWindowEndToEndTest, AFailedSaveLeavesTheWindowAcquiringWithAUsableSave)
{
    zvtest::Simulator simulator(qgetenv("ZELVARK_D2XX").toStdString());
    ASSERT_TRUE(simulator.loaded());
    startWithBothWindowsOpen();
    devicewindow::FormPlotter* acquiring = windowOf(QStringLiteral("SIM0002"));
    ASSERT_NE(acquiring, nullptr);
    const auto tool = [&](const char* key) -> shell::Tool& { return acquiring->tools().tool(QString::fromLatin1(key)); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return tool("ID_ViewTraces").isPressed() && tool("ID_Save").isEnabled(); }, e2etest::kGenerousMs));
    devicewindow::WindowEnginePort& engine = acquiring->engine();
    const QString site = QDir(engine.pathFile()).filePath(iozelvark::FileNames::folderName(engine.site()));
    QDir(site).removeRecursively();
    QFile blocker(site);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    clickTool(*acquiring, "ID_Save");
    const QString failedLine = QStringLiteral("SIM0002").leftJustified(16) + QStringLiteral("Save failed: ");
    ASSERT_TRUE(waitBackToAcquiring(*acquiring, failedLine)) << acquiringStates(*acquiring);
    EXPECT_FALSE(logged(QStringLiteral("SIM0002").leftJustified(16) + QStringLiteral("Error: 49 => UNKNOWN")));
    const std::vector<std::string> wire = simulator.wireEvents(1);
    const auto recordingStart = std::find(wire.begin(), wire.end(), std::string("rx frame 10,2"));
    ASSERT_NE(recordingStart, wire.end());
    EXPECT_NE(std::find(recordingStart, wire.end(), std::string("rx frame 4,1")), wire.end()) << "the memory recording ended";

    ASSERT_TRUE(QFile::remove(site));
    clickTool(*acquiring, "ID_Save");
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.saving() && tool("ID_FileName").caption().endsWith(QStringLiteral(".trc")); },
        e2etest::kGenerousMs)) << logLines().join(u'\n').toStdString();
}

// A recording whose file refuses every write for a while, as a file made immutable does: the
// log names the file, the reason and what it holds, the memory recording the Save began ends,
// the window is back acquiring with a Save that works while it says the Save failed, and the
// file is finished, counting what it holds, once it can be written again.
TEST_F(DeviceWindowEndToEndTest, AWriteErrorLeavesTheWindowAcquiringWithAUsableSaveAndTheFileFinished)
{
    zvtest::Simulator simulator(qgetenv("ZELVARK_D2XX").toStdString());
    ASSERT_TRUE(simulator.loaded());
    // The failure's ten seconds of banner outlast the restart on a busy machine too.
    shell::ShellTiming timing;
    timing.bannerSecond = std::chrono::milliseconds(3000);
    startWithBothWindowsOpen(timing);
    devicewindow::FormPlotter* acquiring = windowOf(QStringLiteral("SIM0002"));
    ASSERT_NE(acquiring, nullptr);
    const auto tool = [&](const char* key) -> shell::Tool& { return acquiring->tools().tool(QString::fromLatin1(key)); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return tool("ID_ViewTraces").isPressed() && tool("ID_Save").isEnabled(); }, e2etest::kGenerousMs));
    devicewindow::WindowEnginePort& engine = acquiring->engine();
    clickTool(*acquiring, "ID_Save");
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.saving() && engine.nameTRC().endsWith(QStringLiteral(".trc")); }, e2etest::kGenerousMs));
    const QString path = QDir(engine.pathFile()).filePath(engine.site().trimmed() + u'/' + engine.partPath() + u'/' + engine.nameTRC());
    qint64 headerOnly = -1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (headerOnly = fileSize(path)) > 0; }, e2etest::kGenerousMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileSize(path) > headerOnly; }, e2etest::kGenerousMs));

    platform::File::failWritesOf(path.toStdString());
    const QString failedLine = QStringLiteral("SIM0002").leftJustified(16)
                               + QStringLiteral("Save failed: the recording file \"%1\" cannot be written (Operation not permitted): it holds ").arg(path);
    BannerWatch banner(*acquiring);
    const bool backToAcquiring = waitBackToAcquiring(*acquiring, failedLine, [&] { banner.look(); });
    const qint64 held = fileSize(path);
    platform::File::failWritesOf({});
    ASSERT_TRUE(backToAcquiring) << acquiringStates(*acquiring);
    EXPECT_FALSE(logged(QStringLiteral("SIM0002").leftJustified(16) + QStringLiteral("Error: 49")));

    // The restart that ended the memory recording has said it acquires again: the failure is
    // still on the banner, in red, and nothing took its place meanwhile.
    const QString restarted = QStringLiteral("SIM0002").leftJustified(16) + QStringLiteral("Acquiring");
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner.look() && loggedAfter(failedLine, restarted); }, e2etest::kGenerousMs));
    EXPECT_EQ(banner.since(QStringLiteral("Save failed")), QStringList{QStringLiteral("Save failed")})
        << banner.seen().join(u'\n').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return redPixels(*acquiring) > 20; }, e2etest::kGenerousMs));
    e2etest::saveGrab(acquiring->subWindow(), QStringLiteral("write-error-banner"));

    iozelvark::protocol::HeaderImage header;
    const auto finished = [&] {
        QFile file(path);
        const auto bytes = header.bytes();
        return file.open(QIODevice::ReadOnly)
               && file.read(reinterpret_cast<char*>(bytes.data()), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size())
               && header.finishedFlag() == 1;
    };
    ASSERT_TRUE(QTest::qWaitFor(finished, e2etest::kGenerousMs));
    EXPECT_EQ(fileSize(path), held);
    EXPECT_EQ(header.samplesPerChannel(), (held - 0xC000) / 6);

    clickTool(*acquiring, "ID_Save");
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.saving() && engine.nameTRC().endsWith(QStringLiteral(".trc")); },
        e2etest::kGenerousMs)) << logLines().join(u'\n').toStdString();
}
