// Commands for all devices in the program as main starts it, offscreen, on two simulated
// instruments: the main "All devices" tool, the clock, Run and its stop, the "+" key, and then
// one instrument's import alone; each step kept as a grab. Then Save for all devices with one
// instrument slow to start recording.

#include "manager/alarms/options/FormOptions.h"
#include "manager/alarms/options/GeneralTab.h"
#include "manager/alarms/options/OptionsDialog.h"
#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/panes/InfoBanner.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/program/ManagerProgram.h"
#include "manager/shell/windows/WindowManager.h"
#include "platform/OleColor.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/widget/PlotterWidget.h"
#include "tests/engine/recording/TraceContent.h"
#include "tests/manager/e2e/ProgramTestSupport.h"
#include "tests/support/Simulator.h"

#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

using Outcome = shell::Startup::Outcome;

// Instrument 1 keeps a 20-second recording of its three channels at 128 Hz in partition 3:
// 20 x 128 x 3 samples of 2 bytes fill 30 sectors.
const char kFleetInstruments[] = "nodes = 2\n"
                                 "node.0.model = 192\n"
                                 "node.0.serial = FLEET0001\n"
                                 "node.0.partition.3 = 64 30 1000 0\n"
                                 "node.1.model = 192\n"
                                 "node.1.serial = FLEET0002\n";
const QString kFleetSerial1 = QStringLiteral("FLEET0001");
const QString kFleetSerial2 = QStringLiteral("FLEET0002");
const char* const kFleetGains[] = {"ID_GainViewVel", "ID_GainViewAcc"};
constexpr int kFleetGainIndex = 5;
// Two seconds of a flat trace on a one-minute page are some twenty pixels wide.
constexpr int kFleetTracePixels = 15;
// The clocks of both instruments are set by one bridge call, so their commits lie this close.
constexpr double kFleetClockSpreadMs = 50;

class FleetEndToEndTest : public e2etest::ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        e2etest::ProgramFixture::SetUpTestSuite();
        useInstruments(kFleetInstruments);
    }

    void startWithBothWindows()
    {
        ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
        closeFirstRunBox();
        main().resize(1600, 1000);
        shell::WindowManager& windows = program_->wiring().windows();
        ASSERT_EQ(windows.openWindow(kFleetSerial1, false, true), 0);
        ASSERT_EQ(windows.openWindow(kFleetSerial2, false, true), 0);
        first_ = e2etest::deviceWindowOf(main(), kFleetSerial1);
        second_ = e2etest::deviceWindowOf(main(), kFleetSerial2);
        ASSERT_TRUE(first_ && second_);
        main().mdiArea().tileSubWindows();
        // Gains chosen in each window alone, so that "+" has an entry to step to.
        for (devicewindow::FormPlotter* form : {first_, second_}) {
            for (const char* key : kFleetGains)
                form->tools().setComboIndex(QString::fromLatin1(key), kFleetGainIndex);
        }
    }

    void keep(const char* step) { e2etest::saveGrab(main(), QStringLiteral("fleet-") + QString::fromLatin1(step)); }

    static shell::Tool& tool(devicewindow::FormPlotter& form, const char* key)
    {
        return form.tools().tool(QString::fromLatin1(key));
    }
    bool both(const std::function<bool(devicewindow::FormPlotter&)>& test) { return test(*first_) && test(*second_); }

    // Pixels of the window's kind-0 trace colour inside its trace pane: its amplitude labels
    // while idle, and its traces as well once samples arrive.
    static int traceColourPixels(devicewindow::FormPlotter& form)
    {
        const QRgb colour = platform::OleColor::toArgb(form.deviceConfig().block2.display.traceColours[0]);
        const QImage grab = form.frame().PlotterTraces().grab().toImage().copy(form.plotter().traceRect());
        int count = 0;
        for (int y = 0; y < grab.height(); ++y) {
            for (int x = 0; x < grab.width(); ++x)
                count += grab.pixel(x, y) == colour ? 1 : 0;
        }
        return count;
    }

    // Pixels of the window's kind-0 trace colour on and beside the trace's baseline inside its
    // trace pane: the trace it holds, where no amplitude label stands.
    static int heldTracePixels(devicewindow::FormPlotter& form)
    {
        const plotter::PlotterCore& plotter = form.plotter();
        const QRgb colour = platform::OleColor::toArgb(plotter.TraceColor(0));
        const QImage grab = form.frame().PlotterTraces().grab().toImage();
        const QRect area = plotter.traceRect().intersected(grab.rect());
        const int baseline = qRound(plotter.offsetToPixelY(plotter.TraceBaselinePosition(0)));
        int count = 0;
        for (int y = std::max(baseline - 3, area.top()); y <= std::min(baseline + 3, area.bottom()); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                count += grab.pixel(x, y) == colour ? 1 : 0;
        }
        return count;
    }

    // The simulated time of the node's clock commit, when its wire log holds one.
    std::optional<double> clockCommitAt(int node) const
    {
        const std::string log = simulator_.wireLog(node);
        const std::size_t at = log.find("clock set to");
        if (at == std::string::npos)
            return std::nullopt;
        const std::size_t lineStart = log.rfind('\n', at);
        return std::stod(log.substr(lineStart == std::string::npos ? 0 : lineStart + 1));
    }

    // The file a download named, wherever below the base folder it was written; "" for none.
    QString importedFile(const QString& name)
    {
        if (name.isEmpty())
            return {};
        if (QFileInfo(name).isFile())
            return name;
        QDirIterator files(context().baseFolder(), {QFileInfo(name).fileName()}, QDir::Files, QDirIterator::Subdirectories);
        return files.hasNext() ? files.next() : QString();
    }

    zvtest::Simulator simulator_{qEnvironmentVariable("ZELVARK_D2XX").toStdString()};
    devicewindow::FormPlotter* first_ = nullptr;
    devicewindow::FormPlotter* second_ = nullptr;
};

TEST_F(FleetEndToEndTest, AllDevicesClockRunKeysAndStopAsAPersonUsesThem)
{
    startWithBothWindows();
    keep("1-open");

    // All devices on.
    clickOnBar("ID_AllWindows");
    EXPECT_EQ(main().statusBarInfo().panel2(), QStringLiteral("All devices (2)"));
    EXPECT_TRUE(context().globals().allDevicesMode);
    keep("2-all-devices");

    // The clock of both instruments from window 1.
    simulator_.clearWireLog(0);
    simulator_.clearWireLog(1);
    e2etest::clickTool(*first_, "ID_SetClock");
    EXPECT_TRUE(both([](devicewindow::FormPlotter& form) { return !tool(form, "ID_SetClock").isEnabled(); }));
    keep("3-clock-asked");
    ASSERT_TRUE(QTest::qWaitFor([&] { return clockCommitAt(0) && clockCommitAt(1); }, e2etest::kGenerousMs));
    EXPECT_LE(std::abs(*clockCommitAt(0) - *clockCommitAt(1)), kFleetClockSpreadMs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return both([](devicewindow::FormPlotter& form) { return tool(form, "ID_SetClock").isEnabled(); }); },
        e2etest::kGenerousMs));
    keep("4-clock-set");

    // Run in window 1 starts both; their traces appear beside the labels.
    const int labelPixels1 = traceColourPixels(*first_);
    const int labelPixels2 = traceColourPixels(*second_);
    e2etest::clickTool(*first_, "ID_Acquire");
    ASSERT_TRUE(QTest::qWaitFor([&] { return both([](devicewindow::FormPlotter& form) { return form.engine().acquiring(); }); }, e2etest::kGenerousMs));
    EXPECT_TRUE(both([](devicewindow::FormPlotter& form) { return tool(form, "ID_Acquire").caption() == QStringLiteral("Stop"); }));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return traceColourPixels(*first_) > labelPixels1 + kFleetTracePixels
                   && traceColourPixels(*second_) > labelPixels2 + kFleetTracePixels;
        },
        e2etest::kGenerousMs));
    e2etest::saveGrab(first_->subWindow(), QStringLiteral("fleet-5-running-window1"));
    e2etest::saveGrab(second_->subWindow(), QStringLiteral("fleet-5-running-window2"));

    // "+" in window 2 steps both gain lists of both windows one entry down.
    std::vector<int> before;
    for (devicewindow::FormPlotter* form : {first_, second_}) {
        for (const char* key : kFleetGains)
            before.push_back(tool(*form, key).index());
    }
    ASSERT_EQ(before, std::vector<int>(4, kFleetGainIndex));
    ASSERT_TRUE(QTest::qWaitFor([&] { return second_->state().keyReady; }, e2etest::kGenerousMs));
    plotter::PlotterWidget& traces = second_->frame().PlotterTraces();
    traces.setFocus();
    QTest::keyClick(&traces, '+');
    std::vector<int> after;
    for (devicewindow::FormPlotter* form : {first_, second_}) {
        for (const char* key : kFleetGains)
            after.push_back(tool(*form, key).index() + 1);
    }
    EXPECT_EQ(after, before);
    EXPECT_TRUE(context().globals().allDevicesMode);
    keep("6-gains-stepped");
    // The step redraws the pages from their start: the stop below is judged on the page each
    // window then holds, so both first draw their trace again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return both([](devicewindow::FormPlotter& form) { return heldTracePixels(form) > kFleetTracePixels; }); },
        e2etest::kGenerousMs));

    // Releasing Run asks, and OK stops both.
    simulator_.clearWireLog(0);
    simulator_.clearWireLog(1);
    e2etest::clickTool(*first_, "ID_Acquire");
    shell::MsgBox& box = context().services().msgBox();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.isVisible(); }, e2etest::kGenerousMs));
    ASSERT_NE(e2etest::msgBoxLabel(box), nullptr);
    EXPECT_EQ(e2etest::msgBoxLabel(box)->text(), QStringLiteral("Are you sure to stop\r\nall Zelvarks?"));
    keep("7-stop-asked");
    QPushButton* ok = e2etest::buttonCaptioned(box, QStringLiteral("OK"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return both([](devicewindow::FormPlotter& form) { return !form.engine().acquiring(); }); }, e2etest::kGenerousMs));
    EXPECT_TRUE(both([](devicewindow::FormPlotter& form) { return tool(form, "ID_Acquire").caption() == QStringLiteral("Run "); }));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return simulator_.wireShows(0, "rx frame 4,1") && simulator_.wireShows(1, "rx frame 4,1"); }, e2etest::kGenerousMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return both([](devicewindow::FormPlotter& form) { return !tool(form, "ID_Acquire").isPressed(); }); },
        e2etest::kGenerousMs));
    keep("8-stopped");
    // A gain step for all devices draws the page each stopped window holds again at the new gain.
    ASSERT_TRUE(QTest::qWaitFor([&] { return both([](devicewindow::FormPlotter& form) { return heldTracePixels(form) > kFleetTracePixels; }); },
        e2etest::kGenerousMs));
    const int gainBefore = tool(*first_, "ID_GainViewVel").index();
    e2etest::clickTool(*second_, "ID_GainViewVelDown");
    EXPECT_TRUE(both([&](devicewindow::FormPlotter& form) { return tool(form, "ID_GainViewVel").index() == gainBefore - 1; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return both([](devicewindow::FormPlotter& form) { return form.plotter().animSteps() == 0; }); },
        e2etest::kGenerousMs));
    for (devicewindow::FormPlotter* form : {first_, second_})
        EXPECT_GT(heldTracePixels(*form), kFleetTracePixels) << form->state().windowKey.toStdString();
    keep("8b-gain-stepped-while-stopped");

    // All devices off.
    clickOnBar("ID_AllWindows");
    EXPECT_FALSE(main().tool(QStringLiteral("ID_AllWindows")).isPressed());
    EXPECT_FALSE(context().globals().allDevicesMode);
    keep("9-all-devices-off");

    // Site 3 of instrument 1 imported, and nothing asked of instrument 2.
    QComboBox* sites = tool(*first_, "ID_SiteNumber").combo();
    ASSERT_NE(sites, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tool(*first_, "ID_SiteNumber").isEnabled(); }, e2etest::kGenerousMs));
    sites->setFocus();
    QTest::keyClick(sites, Qt::Key_Down);
    QTest::keyClick(sites, Qt::Key_Down);
    ASSERT_EQ(tool(*first_, "ID_SiteNumber").text(), QStringLiteral(" 3"));
    QProgressBar& bar = first_->frame().ProgressBarImport();
    QList<int> barValues;
    bool barShown = false;
    QObject::connect(&bar, &QProgressBar::valueChanged, [&](int value) {
        barValues.append(value);
        barShown = barShown || bar.isVisible();
    });
    // The banner as each import report leaves it: the engine's "ready" that follows at once
    // writes over it.
    QStringList importBanners;
    QObject::connect(&first_->engine(), &devicewindow::WindowEnginePort::importFileStatus,
        [&] { importBanners.append(first_->banner().infoLabelText); });
    simulator_.clearWireLog(1);
    e2etest::clickTool(*first_, "ID_Import");
    EXPECT_EQ(tool(*first_, "ID_Import").caption(), QStringLiteral("Abort"));
    keep("10-import-asked");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tool(*first_, "ID_Import").isPressed(); }, e2etest::kGenerousMs));
    EXPECT_TRUE(importBanners.contains(QStringLiteral("Import: Successfully"))) << importBanners.join(u'|').toStdString();
    EXPECT_EQ(tool(*first_, "ID_Import").caption(), QStringLiteral("Import"));
    EXPECT_TRUE(barShown);
    ASSERT_FALSE(barValues.isEmpty());
    EXPECT_GT(barValues.last(), barValues.first());
    EXPECT_FALSE(simulator_.wireShows(1, "rx frame 41,1"));
    EXPECT_FALSE(simulator_.wireShows(1, "rx frame 7,1"));
    keep("11-imported");

    // The imported recording opened as a person opens one: 20 seconds long.
    const QString imported = importedFile(tool(*first_, "ID_FileName").caption().trimmed());
    ASSERT_FALSE(imported.isEmpty()) << tool(*first_, "ID_FileName").caption().toStdString();
    e2etest::typeIntoFileDialogWhenShown(imported);
    clickOnBar("ID_Open");
    devicewindow::FormPlotter* file = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (file = e2etest::fileWindowOf(main())) != nullptr; }, e2etest::kGenerousMs));
    EXPECT_EQ(tool(*file, "ID_LengthTime").caption(), QStringLiteral("00:00:20.0"));
    keep("12-recording-opened");
}

// "Save" with all devices on: the window whose instrument is slow to begin its recording into
// memory says, in its information colour, what it waits for and for how long, until the
// instrument records; the other window records at once.
TEST_F(FleetEndToEndTest, ASaveForAllDevicesShowsTheWaitOfAWindowWhoseInstrumentIsSlowToRecord)
{
    startWithBothWindows();
    clickOnBar("ID_AllWindows");
    ASSERT_TRUE(context().globals().allDevicesMode);
    e2etest::clickTool(*first_, "ID_Acquire");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return both([](devicewindow::FormPlotter& form) {
                return form.engine().acquiring() && tool(form, "ID_ViewTraces").isPressed() && tool(form, "ID_Save").isEnabled();
            });
        },
        e2etest::kGenerousMs));
    // A colour that no trace has, so that the banner's pixels are its own.
    constexpr std::int32_t kOrange = 0x0000A5FF;
    second_->deviceConfig().block2.display.infoColour = kOrange;
    ASSERT_TRUE(simulator_.setRecordingDelay(1, 12000));

    e2etest::clickTool(*first_, "ID_Save");
    static const QRegularExpression kWait(QStringLiteral("^Waiting for the instrument to start recording \\((\\d+) s\\)$"));
    const auto shown = [](devicewindow::FormPlotter& form) {
        const devicewindow::InfoBanner& banner = form.banner();
        return banner.hasLabels() && form.plotter().LabelVisible(banner.infoLabelIndex) ? banner.bannerText() : QString();
    };
    // Judged before the slow instrument records.
    QString slow;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            slow = shown(*second_);
            const QRegularExpressionMatch wait = kWait.match(slow);
            return (wait.hasMatch() && wait.captured(1).toInt() >= 1) || second_->engine().savingOnZelvark();
        },
        e2etest::kGenerousMs));
    EXPECT_TRUE(kWait.match(slow).hasMatch()) << slow.toStdString();
    EXPECT_EQ(second_->banner().infoLabelColor, kOrange);
    const auto orangePixels = [this] {
        const QImage grab = second_->frame().PlotterTraces().grab().toImage();
        int count = 0;
        for (int y = 0; y < grab.height(); ++y) {
            for (int x = 0; x < grab.width(); ++x)
                count += grab.pixel(x, y) == qRgb(255, 165, 0) ? 1 : 0;
        }
        return count;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return orangePixels() > 20; }, e2etest::kGenerousMs));
    keep("save-all-waits");

    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return both([](devicewindow::FormPlotter& form) { return form.engine().savingOnZelvark() && !form.banner().waiting(); });
        },
        e2etest::kGenerousMs))
        << shown(*second_).toStdString();
    EXPECT_FALSE(kWait.match(shown(*second_)).hasMatch());
    keep("save-all-recording");
    program_->wiring().fleet().setAcquisition(QString(), false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return both([](devicewindow::FormPlotter& form) { return !form.engine().acquiring(); }); },
        e2etest::kGenerousMs));
}

// The options move the data folder with both windows open and idle: the next recording of each
// lies under the new folder.
TEST_F(FleetEndToEndTest, AMovedDataFolderTakesTheNextRecordingOfEachIdleWindow)
{
    startWithBothWindows();
    const QString moved = context().baseFolder() + QStringLiteral("Moved data/");
    QDir(moved).removeRecursively();
    const QString before = context().settings().tracePath.folder;
    ASSERT_NE(before, moved);

    alarms::FormOptions& options = program_->wiring().options();
    action("ID_Options").trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return options.dialog().isVisible(); }, e2etest::kGenerousMs));
    alarms::GeneralTab::showFolder(options.general().LabelTraceFolder, moved);
    QTest::mouseClick(&options.dialog().CommandApply, Qt::LeftButton);
    EXPECT_EQ(context().settings().tracePath.folder, moved);
    keep("folder-moved");

    for (devicewindow::FormPlotter* form : {first_, second_}) {
        e2etest::clickTool(*form, "ID_Acquire");
        ASSERT_TRUE(QTest::qWaitFor([&] { return tool(*form, "ID_ViewTraces").isPressed() && tool(*form, "ID_Save").isEnabled(); },
            e2etest::kGenerousMs));
        e2etest::clickTool(*form, "ID_Save");
    }
    const auto recordedUnder = [](const QString& folder, const QString& serial) {
        QDirIterator found(folder, {QStringLiteral("*.trc")}, QDir::Files, QDirIterator::Subdirectories);
        while (found.hasNext()) {
            const zvtest::TraceContent trace = zvtest::readTraceContent(found.next());
            if (QString::fromStdString(trace.header.serialNumber()).trimmed() == serial && !trace.samples.empty())
                return true;
        }
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return recordedUnder(moved, kFleetSerial1) && recordedUnder(moved, kFleetSerial2); }, e2etest::kGenerousMs))
        << logLines().join(u'\n').toStdString();
    keep("recorded-in-moved-folder");
    program_->wiring().fleet().setAcquisition(QString(), false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return both([](devicewindow::FormPlotter& form) { return !form.engine().acquiring(); }); },
        e2etest::kGenerousMs));
}

}  // namespace
