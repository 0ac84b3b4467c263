// What the alarm pane shows and brings back in the program started as main starts it: its
// legend's count readable in a short tile of the demo's windows, and "Now" after an alarm box
// replayed a stretch of the recording.

#include "manager/devicewindow/alarms/AlarmTimeLine.h"
#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/panes/PaneLayout.h"
#include "manager/devicewindow/window/SplitSurface.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/program/ManagerProgram.h"
#include "manager/shell/windows/WindowManager.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/widget/PlotterWidget.h"
#include "tests/manager/e2e/ProgramTestSupport.h"
#include "tests/support/Simulator.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace {

using Outcome = shell::Startup::Outcome;

const QString kWithThresholds = QStringLiteral("QM3/1001");
const QString kDemoSerials[] = {kWithThresholds, QStringLiteral("QMA/1002"), QStringLiteral("QMA/1003")};
const QString kCurrentTime = QStringLiteral("Current time: ");

// Tiles of three windows in a main window of this height stand about 300 pixels high.
constexpr int kMainWidth = 1600;
constexpr int kMainHeight = 1000;
constexpr int kShortTile = 360;

// Ink of a legend row in channel 0's dark green, and of the title in the window's text colour.
bool legendInk(QRgb pixel)
{
    return qGreen(pixel) > qRed(pixel) + 30 && qGreen(pixel) > qBlue(pixel) + 30;
}

bool titleInk(QRgb pixel)
{
    return qGray(pixel) < 100 && std::abs(qRed(pixel) - qGreen(pixel)) < 16 && std::abs(qGreen(pixel) - qBlue(pixel)) < 16;
}

// The first and the last row of the area holding ink.
std::optional<std::pair<int, int>> inkRows(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& ink)
{
    std::optional<std::pair<int, int>> rows;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (!ink(image.pixel(x, y)))
                continue;
            rows = rows ? std::make_pair(rows->first, y) : std::make_pair(y, y);
            break;
        }
    }
    return rows;
}

class TiledAlarmLegendEndToEndTest : public e2etest::ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        e2etest::ProgramFixture::SetUpTestSuite();
        QFile demo(QStringLiteral(ZV_DEMO_INSTRUMENTS));
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        useInstruments(demo.readAll());
    }
};

}  // namespace

TEST_F(TiledAlarmLegendEndToEndTest, TheDemosWindowsTiledHorizontallyShowTheAlarmCountClearOfTheTitle)
{
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    closeFirstRunBox();
    main().resize(kMainWidth, kMainHeight);
    shell::WindowManager& windows = program_->wiring().windows();
    for (const QString& serial : kDemoSerials)
        ASSERT_EQ(windows.openWindow(serial, false, true), 0) << serial.toStdString();
    devicewindow::FormPlotter* form = e2etest::deviceWindowOf(main(), kWithThresholds);
    ASSERT_NE(form, nullptr);
    const auto tool = [form](const char* key) -> shell::Tool& { return form->tools().tool(QString::fromLatin1(key)); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return tool("ID_Save").isEnabled(); }, e2etest::kGenerousMs))
        << logLines().join(u'\n').toStdString();
    // The three alone share the area: the test bench goes.
    for (QMdiSubWindow* sub : main().mdiArea().subWindowList()) {
        if (!qobject_cast<devicewindow::FormPlotter*>(sub->widget()))
            sub->hide();
    }
    action("ID_TileHorizontal").trigger();
    ASSERT_LT(form->subWindow().height(), kShortTile);

    // "Save": the legend's title tells the current time above the row of channel 0.
    e2etest::clickTool(*form, "ID_Save");
    devicewindow::AlarmPane& pane = form->alarms();
    const devicewindow::AlarmLegend::Row& north = pane.legend().row(0);
    QGroupBox& legend = pane.legend().FrameZoom();
    const bool started = QTest::qWaitFor([&] {
        return north.trace->isVisible() && legend.title().startsWith(kCurrentTime);
    }, e2etest::kGenerousMs);
    e2etest::saveGrab(main(), QStringLiteral("tiled-alarm-legend"));
    ASSERT_TRUE(started) << legend.title().toStdString() << "\n" << logLines().join(u'\n').toStdString();

    // The row below the title, all of it inside the legend, the legend inside the pane and the
    // pane inside the window.
    const QWidget& frameAlarm = form->layout().FrameAlarm();
    const QRect row = north.trace->geometry() | north.threshold->geometry() | north.slash->geometry() | north.total->geometry();
    const QRect contents = legend.contentsRect();
    EXPECT_GE(row.top(), contents.top()) << "title above " << contents.top() << ", row from " << row.top();
    EXPECT_LE(row.bottom(), contents.bottom());
    EXPECT_LE(legend.geometry().bottom(), frameAlarm.height() - 1);
    EXPECT_LE(frameAlarm.geometry().bottom(), form->frame().surface().height() - 1);
    EXPECT_FALSE(north.total->isHidden());

    // On the picture: the title's letters end above the row's first, and the count is drawn.
    const QImage picture = legend.grab().toImage();
    picture.save(e2etest::artefact(QStringLiteral("tiled-alarm-legend-frame")));
    const auto title = inkRows(picture, QRect(0, 0, picture.width(), contents.top()), titleInk);
    const auto rows = inkRows(picture, picture.rect(), legendInk);
    ASSERT_TRUE(title.has_value());
    ASSERT_TRUE(rows.has_value());
    EXPECT_LT(title->second, rows->first);
    EXPECT_TRUE(inkRows(picture, north.total->geometry(), legendInk).has_value()) << north.total->text().toStdString();
}

namespace {

// The recording goes on past the box's replayed stretch, so that the engine reaches no end of it.
constexpr std::int32_t kReplaySeconds = 15;
constexpr double kRecordedSeconds = 25;
constexpr unsigned int kSpikeFrame = 1280;
// The engine's status once a recording's files are made.
constexpr qint32 kRecordingFiles = 21;
constexpr qint32 kFilesMade = 1;

constexpr double kTwipsPerPixel = 15.0;
constexpr double kBoxSeconds = 60;
constexpr int kBoxPixels = 4;

int pixels(double twips)
{
    return static_cast<int>(std::floor(twips / kTwipsPerPixel));
}

class ReplayThenNowEndToEndTest : public e2etest::ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        e2etest::ProgramFixture::SetUpTestSuite();
        useInstruments(e2etest::kArmedInstrument);
    }
};

}  // namespace

TEST_F(ReplayThenNowEndToEndTest, NowAfterABoxsReplayDrawsTheLivePagesAtOnce)
{
    zvtest::Simulator simulator(qgetenv("ZELVARK_D2XX").toStdString());
    ASSERT_TRUE(simulator.loaded());
    startWithWindowOpen(QStringLiteral("SIM0001"), e2etest::shortTiming(),
        [](shell::DeviceConfig& config) { config.block3.alarmStep = kReplaySeconds; });
    devicewindow::FormPlotter* form = e2etest::deviceWindowOf(main(), QStringLiteral("SIM0001"));
    ASSERT_NE(form, nullptr);
    QMdiSubWindow& sub = form->subWindow();
    devicewindow::WindowEnginePort& engine = form->engine();
    devicewindow::AlarmPane& pane = form->alarms();
    devicewindow::AlarmTimeLine& timeLine = pane.PictureAlarm();
    plotter::PlotterCore& plotter = form->plotter();
    plotter::PlotterWidget& traces = form->frame().PlotterTraces();
    const auto tool = [form](const char* key) -> shell::Tool& { return form->tools().tool(QString::fromLatin1(key)); };
    QObject::connect(&engine, &devicewindow::WindowEnginePort::statusChange, &sub,
        [&simulator](qint32 status, qint32 value) {
            if (status == kRecordingFiles && value == kFilesMade) {
                EXPECT_TRUE(simulator.addSpike(0, kSpikeFrame, 1, e2etest::kSpikeChannel, e2etest::kSpikeAmplitude));
            }
        });
    std::optional<double> liveAlarm;
    QObject::connect(&engine, &devicewindow::WindowEnginePort::alarmReady, &sub,
        [&liveAlarm](qint32 index, qint16, qint16, double start, double, double, double) {
            if (index == 0)
                liveAlarm = start;
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return tool("ID_ViewTraces").isPressed() && tool("ID_Save").isEnabled(); }, e2etest::kGenerousMs))
        << logLines().join(u'\n').toStdString();
    const std::int32_t liveSlot = engine.sizeSlot();
    e2etest::clickTool(*form, "ID_Save");
    const devicewindow::AlarmLegend::Row& north = pane.legend().row(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return liveAlarm && north.total->text() == QStringLiteral("1"); }, e2etest::kGenerousMs))
        << logLines().join(u'\n').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.currentSamples() >= kRecordedSeconds * engine.frequency(); }, e2etest::kGenerousMs));

    // Maximised, as the operator had it; a click on the spike's box replays the stretch from the
    // box's start, all of it recorded already.
    sub.showMaximized();
    const double minute = std::floor(*liveAlarm / kBoxSeconds) * kBoxSeconds;
    const devicewindow::AlarmRows& rows = pane.rows();
    const int boxBottom = pixels(rows.moduleRowTop[0] + rows.channelRowOffset[0]) - 1;
    const QPoint onBox(pixels(minute) + kBoxPixels / 2, boxBottom);
    std::optional<std::int32_t> drawnSlot;
    form->watchPages([&drawnSlot](std::int32_t channel, const float*, std::int32_t count) {
        if (channel == 0)
            drawnSlot = count;
    });
    QTest::mouseMove(&timeLine, onBox);
    QTest::mouseClick(&timeLine, Qt::LeftButton, {}, onBox);
    ASSERT_EQ(form->state().startViewTraces, minute);
    ASSERT_FALSE(tool("ID_ViewTraces").isPressed());
    QImage picture;
    const bool replayed = QTest::qWaitFor([&] {
        picture = traces.grab().toImage();
        return e2etest::spikeColumn(picture, plotter, 0).has_value();
    }, e2etest::kGenerousMs);
    picture.save(e2etest::artefact(QStringLiteral("replay-then-now-replayed")));
    ASSERT_TRUE(replayed) << logLines().join(u'\n').toStdString();

    // "Now": live pages drawn on a pane without the replayed stretch, and live view on.
    drawnSlot.reset();
    QTest::mouseClick(&pane.track().CommandPresent(), Qt::LeftButton);
    const bool live = QTest::qWaitFor([&] { return drawnSlot == liveSlot && form->state().isCurrentTime; }, e2etest::kGenerousMs);
    picture = traces.grab().toImage();
    picture.save(e2etest::artefact(QStringLiteral("replay-then-now-live")));
    form->watchPages({});
    ASSERT_TRUE(live) << "last page drawn: " << drawnSlot.value_or(-1) << " samples\n" << logLines().join(u'\n').toStdString();
    EXPECT_FALSE(e2etest::spikeColumn(picture, plotter, 0).has_value());
    EXPECT_TRUE(tool("ID_ViewTraces").isPressed());
    EXPECT_TRUE(engine.transmittingToDisplay());
}
