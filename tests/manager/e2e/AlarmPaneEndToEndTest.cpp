// The alarm pane of an acquiring instrument as the operator meets it in the program started as
// main starts it: saving starts the pane, a spike over the threshold raises the alert and
// becomes a box, a click on the box replays the saved minute of the spike, and "Now" brings the
// live traces back.

#include "manager/devicewindow/alarms/AlarmPopup.h"
#include "manager/devicewindow/alarms/AlarmTimeLine.h"
#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/program/ManagerProgram.h"
#include "manager/shell/settings/IniSettings.h"
#include "platform/OleColor.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/widget/PlotterWidget.h"
#include "tests/manager/e2e/ProgramTestSupport.h"
#include "tests/support/Simulator.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The threshold of e2etest::kArmedInstrument, and a spike 10 s into the recording at 128 Hz.
constexpr int kThresholdLevel = 1000;
constexpr unsigned int kSpikeFrame = 1280;
constexpr double kSpikeSeconds = 10;
// The engine's status once a recording's files are made.
constexpr qint32 kRecordingFiles = 21;
constexpr qint32 kFilesMade = 1;
constexpr double kReplayedSeconds = 25;
// A box's replayed stretch when it must lie wholly in the recording, and the recording then.
constexpr std::int32_t kWholeReplaySeconds = 15;
constexpr double kRecordedPastReplay = 25;

constexpr double kTwipsPerPixel = 15.0;
constexpr double kBoxSeconds = 60;
constexpr int kBoxPixels = 4;
constexpr QRgb kCurrentTimeGreen = qRgb(0, 255, 0);
constexpr QRgb kAlertRed = qRgb(255, 0, 0);
constexpr std::uint32_t kNorthColour = 0x4000;

QRgb rgb(std::uint32_t oleColour)
{
    return platform::OleColor::toArgb(oleColour) | 0xFF000000U;
}

int pixels(double twips)
{
    return static_cast<int>(std::floor(twips / kTwipsPerPixel));
}

// Whether column x (one pixel either side) of the image holds colour.
bool columnHolds(const QImage& image, int x, QRgb colour)
{
    return e2etest::hasColour(image.copy(x - 1, 0, 3, image.height()), colour);
}

class AlarmPaneEndToEndTest : public e2etest::ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        e2etest::ProgramFixture::SetUpTestSuite();
        useInstruments(e2etest::kArmedInstrument);
    }
};

}  // namespace

TEST_F(AlarmPaneEndToEndTest, SavingShowsTheAlarmOfASpikeAndItsBoxReplaysTheSavedMinute)
{
    zvtest::Simulator simulator(qgetenv("ZELVARK_D2XX").toStdString());
    ASSERT_TRUE(simulator.loaded());
    startWithWindowOpen(QStringLiteral("SIM0001"), e2etest::shortTiming());
    shell::IniSettings& settings = context().settings();
    settings.alertEnabled = -1;
    settings.alertStopSeconds = 60;
    devicewindow::FormPlotter* form = e2etest::deviceWindowOf(main(), QStringLiteral("SIM0001"));
    ASSERT_NE(form, nullptr);
    QMdiSubWindow& sub = form->subWindow();
    devicewindow::AlarmPane& pane = form->alarms();
    devicewindow::AlarmTimeLine& timeLine = pane.PictureAlarm();
    const devicewindow::AlarmLegend::Row& north = pane.legend().row(0);
    QGroupBox& legend = pane.legend().FrameZoom();
    plotter::PlotterCore& plotter = form->plotter();
    plotter::PlotterWidget& traces = form->frame().PlotterTraces();
    const auto tool = [form](const char* key) -> shell::Tool& { return form->tools().tool(QString::fromLatin1(key)); };
    // The recording's stream counts its frames afresh from its start; the spike is added then.
    QObject::connect(&form->engine(), &devicewindow::WindowEnginePort::statusChange, &sub,
        [&simulator](qint32 status, qint32 value) {
            if (status == kRecordingFiles && value == kFilesMade) {
                EXPECT_TRUE(simulator.addSpike(0, kSpikeFrame, 1, e2etest::kSpikeChannel, e2etest::kSpikeAmplitude));
            }
        });
    std::optional<double> liveAlarm;
    QObject::connect(&form->engine(), &devicewindow::WindowEnginePort::alarmReady, &sub,
        [&liveAlarm](qint32 index, qint16, qint16, double start, double, double, double) {
            if (index == 0)
                liveAlarm = start;
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return tool("ID_ViewTraces").isPressed() && tool("ID_Save").isEnabled(); }, e2etest::kGenerousMs))
        << logLines().join(u'\n').toStdString();

    // "Save": the pane below the split line with its legend and the current time.
    e2etest::clickTool(*form, "ID_Save");
    const QString currentTime = QStringLiteral("Current time: ");
    const bool started = QTest::qWaitFor([&] {
        return north.trace->isVisible() && legend.title().startsWith(currentTime) && timeLine.currentTimeVisible();
    }, e2etest::kGenerousMs);
    e2etest::saveGrab(sub, QStringLiteral("alarm-pane-saving"));
    ASSERT_TRUE(started) << legend.title().toStdString() << "\n" << logLines().join(u'\n').toStdString();
    EXPECT_GE(form->layout().FrameAlarm().y(), form->frame().PictureWindowTraces().geometry().bottom());
    EXPECT_EQ(north.trace->text(), QStringLiteral("NORTH - SOUTH:"));
    EXPECT_EQ(north.threshold->text(), QStringLiteral("(36.4 µm/s)")) << "level " << kThresholdLevel;
    EXPECT_EQ(north.part->text(), QStringLiteral("0"));
    EXPECT_EQ(north.total->text(), QStringLiteral("0"));
    EXPECT_FALSE(pane.track().CommandPrec().isEnabled());
    EXPECT_FALSE(pane.track().CommandSucc().isEnabled());
    const QString firstTitle = legend.title();
    EXPECT_TRUE(QTest::qWaitFor([&] { return legend.title() != firstTitle && legend.title().startsWith(currentTime); }, e2etest::kGenerousMs))
        << firstTitle.toStdString();
    // The part of the time line in its visible window: the page starts at its left edge.
    const QRect visible(QPoint(0, 0), pane.track().PictureWindowAlarm().size());
    EXPECT_EQ(timeLine.leftTwips(), 0);
    QImage picture = timeLine.grab().toImage();
    const int nowColumn = pixels(std::round(form->state().alarmsCurrentTime));
    picture.copy(visible).save(e2etest::artefact(QStringLiteral("alarm-pane-current-time")));
    EXPECT_TRUE(columnHolds(picture, nowColumn, kCurrentTimeGreen)) << "at " << nowColumn << " px";

    // The spike: the alert over the traces, the total and a box standing on channel line 0.
    const bool alarmed = QTest::qWaitFor([&] { return liveAlarm && north.total->text() == QStringLiteral("1"); }, e2etest::kGenerousMs);
    e2etest::saveGrab(sub, QStringLiteral("alarm-pane-alert"));
    ASSERT_TRUE(alarmed) << north.total->text().toStdString() << "\n" << logLines().join(u'\n').toStdString();
    EXPECT_NEAR(*liveAlarm, kSpikeSeconds, 1.0);
    const QRect area = plotter.traceRect();
    QImage traceGrab;
    const bool alertShown = QTest::qWaitFor([&] {
        traceGrab = traces.grab().toImage();
        return e2etest::hasColour(
            traceGrab.copy(QRect(area.center() - QPoint(area.width() / 3, 20), QSize(2 * area.width() / 3, 40))), kAlertRed);
    }, 10000);
    traceGrab.save(e2etest::artefact(QStringLiteral("alarm-pane-alert-traces")));
    EXPECT_TRUE(alertShown) << form->banner().bannerText().toStdString();
    const double minute = std::floor(*liveAlarm / kBoxSeconds) * kBoxSeconds;
    const devicewindow::AlarmRows& rows = pane.rows();
    const double lineY = rows.moduleRowTop[0] + rows.channelRowOffset[0];
    const int bandTop = pixels(lineY - rows.channelRowOffset[0] / 10);
    const int bandBottom = pixels(lineY) - 1;
    ASSERT_LE(bandTop, bandBottom);
    picture = timeLine.grab().toImage();
    picture.copy(visible).save(e2etest::artefact(QStringLiteral("alarm-pane-box")));
    const int boxLeft = pixels(minute);
    const QImage box = picture.copy(boxLeft, bandTop, kBoxPixels, bandBottom - bandTop + 1);
    EXPECT_TRUE(e2etest::hasColour(box, rgb(kNorthColour))) << "box at " << boxLeft << " px, rows " << bandTop << "-" << bandBottom;
    const QImage rest = picture.copy(boxLeft + kBoxPixels + 1, bandTop, 30, bandBottom - bandTop + 1);
    EXPECT_FALSE(e2etest::hasColour(rest, rgb(kNorthColour)));
    EXPECT_TRUE(e2etest::hasColour(rest, rgb(static_cast<std::uint32_t>(form->deviceConfig().block2.display.backgroundColour))));

    // The pointer on the box: the popup names its module and channel.
    const QPoint onBox(boxLeft + kBoxPixels / 2, bandBottom);
    QTest::mouseMove(&timeLine, onBox);
    const devicewindow::AlarmPopup& popup = pane.pointer().PictureInfoAlarm();
    const auto popupShows = [&popup](const QString& text) {
        return std::any_of(popup.lines().begin(), popup.lines().end(),
            [&text](const devicewindow::AlarmPopup::Line& line) { return line.text == text; });
    };
    e2etest::saveGrab(sub, QStringLiteral("alarm-pane-popup"));
    EXPECT_TRUE(popup.isVisible());
    EXPECT_TRUE(popupShows(QStringLiteral("Module:")));
    EXPECT_TRUE(popupShows(QStringLiteral("1")));
    EXPECT_TRUE(popupShows(QStringLiteral("NORTH")));

    // A click on the box: the saved minute replayed, then the live traces again. The recording
    // first goes on for some pages past the spike, so that the replay shows it before its end.
    devicewindow::WindowEnginePort& engine = form->engine();
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine.currentSamples() >= kReplayedSeconds * engine.frequency(); }, e2etest::kGenerousMs));
    QImage replay;
    bool endReached = false;
    QObject::connect(&engine, &devicewindow::WindowEnginePort::plotFileStatus, &sub, [&](qint32 status, qint32) {
        if (status != 6 || endReached)
            return;
        endReached = true;
        replay = traces.grab().toImage();
    });
    QTest::mouseClick(&timeLine, Qt::LeftButton, {}, onBox);
    EXPECT_FALSE(tool("ID_ViewTraces").isPressed());
    EXPECT_EQ(form->state().startViewTraces, minute);
    const bool replayed = QTest::qWaitFor([&] { return endReached; }, e2etest::kGenerousMs);
    replay.save(e2etest::artefact(QStringLiteral("alarm-pane-replay")));
    ASSERT_TRUE(replayed) << logLines().join(u'\n').toStdString();
    const std::optional<int> spike = e2etest::spikeColumn(replay, plotter, 0);
    ASSERT_TRUE(spike.has_value());
    const double expected = area.left() + area.width() * (*liveAlarm - minute) / kBoxSeconds;
    EXPECT_NEAR(*spike, expected, 0.02 * area.width());
    EXPECT_TRUE(tool("ID_ViewTraces").isPressed());
    int pages = 0;
    QObject::connect(&engine, &devicewindow::WindowEnginePort::traceReady, &sub, [&pages] { ++pages; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return pages > 3; }, e2etest::kGenerousMs));
    e2etest::saveGrab(sub, QStringLiteral("alarm-pane-live-again"));
}

// "Now" after a box replayed a stretch wholly inside the recording, whose end the replay never
// reaches: the live pages are drawn again at once.
TEST_F(AlarmPaneEndToEndTest, NowAfterABoxsReplayDrawsTheLivePagesAtOnce)
{
    zvtest::Simulator simulator(qgetenv("ZELVARK_D2XX").toStdString());
    ASSERT_TRUE(simulator.loaded());
    startWithWindowOpen(QStringLiteral("SIM0001"), e2etest::shortTiming(),
        [](shell::DeviceConfig& config) { config.block3.alarmStep = kWholeReplaySeconds; });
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.currentSamples() >= kRecordedPastReplay * engine.frequency(); }, e2etest::kGenerousMs));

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
