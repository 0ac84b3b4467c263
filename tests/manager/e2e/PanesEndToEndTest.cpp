// The program started as main starts it, offscreen, on one simulated instrument that acquires
// from the start and whose window the last run left open: its banner, its two panes, the page
// length, the gain and the split line as the operator sees and changes them.

#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/devicewindow/window/SplitSurface.h"
#include "manager/program/ManagerProgram.h"
#include "manager/shell/settings/DeviceConfigStore.h"
#include "platform/OleColor.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/widget/PlotterWidget.h"
#include "tests/manager/e2e/ProgramTestSupport.h"
#include "tests/support/Simulator.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Channel 0 carries a 1 Hz sine of 34 counts: 34 x 4.36872e-8 m/s = 1.485 µm/s, about 1.5
// divisions at 1 µm/s per division. Channels 1 and 2 stay at the zero; a threshold is set, so
// the window has its alarm pane.
const char kPanesInstrument[] = "nodes = 1\n"
                           "node.0.model = 192\n"
                           "node.0.serial = SIM0001\n"
                           "node.0.acquiring = 1\n"
                           "node.0.sine = 0 1 34\n"
                           "node.0.quiet = 0x6\n"
                           "node.0.threshold = 1 1 2000 3 1 1\n"
                           "node.0.threshold = 1 2 2000 3 1 1\n"
                           "node.0.threshold = 1 3 2000 3 1 1\n"
                           "node.0.alarm_mask = 1 0x7\n";
constexpr double kSineDivisions = 34 * 4.36872e-08 / 1e-06;

constexpr QRgb kBannerGreen = qRgb(0, 128, 0);
constexpr QRgb kGridGrey = qRgb(128, 128, 128);
constexpr double kPanesTwipsPerPixel = 15.0;
constexpr int kPaneGapTwips = 100;

// Whether a pixel of colour lies within the box around centre.
bool hasColourAround(const QImage& image, QRgb colour, QPoint centre, QSize half)
{
    const QRect box = QRect(centre - QPoint(half.width(), half.height()), centre + QPoint(half.width(), half.height()))
                          .intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (image.pixel(x, y) == colour)
                return true;
        }
    }
    return false;
}

// Whether each of the grid's inner column lines (at 1/n ... (n-1)/n of the trace rectangle)
// holds a pixel of colour, within a pixel of where it falls.
bool innerColumnsHold(const QImage& image, const QRect& traces, int columns, QRgb colour)
{
    for (int k = 1; k < columns; ++k) {
        const int x = traces.left() + qRound(static_cast<double>(traces.width()) * k / columns);
        const QRect column(x - 1, traces.top(), 3, traces.height());
        if (!hasColourAround(image, colour, column.center(), QSize(1, traces.height() / 2)))
            return false;
    }
    return true;
}

// The farthest pixel of the trace's colour from its baseline, in pixels; -1 without any. The
// left third of the page, where the amplitude labels stand, is left out.
int peakDistance(const QImage& image, const plotter::PlotterCore& plotter, std::int16_t trace)
{
    const QRgb colour = platform::OleColor::toArgb(plotter.TraceColor(trace));
    const int baseline = qRound(plotter.offsetToPixelY(plotter.TraceBaselinePosition(trace)));
    QRect area = plotter.traceRect().intersected(image.rect());
    area.setLeft(area.left() + area.width() / 3);
    int farthest = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) == colour)
                farthest = std::max(farthest, std::abs(y - baseline));
        }
    }
    return farthest;
}

// The relative time of the caption, "" without one.
QString relativeTime(const QString& caption)
{
    static const QRegularExpression time(QStringLiteral("\\[Relative time: (\\d\\d\\.\\d\\d\\.\\d\\d)\\]$"));
    const QRegularExpressionMatch match = time.match(caption);
    return match.hasMatch() ? match.captured(1) : QString();
}

// The bottom of the trace pane, in pixels from the top of the client.
int paneBottom(devicewindow::FormPlotter& form)
{
    const QWidget& pane = form.frame().PictureWindowTraces();
    return pane.y() + pane.height();
}

// Where the pane should end for a split at value of the client height, in pixels.
double expectedPaneBottom(devicewindow::FormPlotter& form, double value)
{
    return form.frame().surface().height() * value - kPaneGapTwips / kPanesTwipsPerPixel;
}

class PanesEndToEndTest : public e2etest::ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        e2etest::ProgramFixture::SetUpTestSuite();
        useInstruments(kPanesInstrument);
    }

    // The look for the banner ends before the program it looks at goes.
    void TearDown() override
    {
        bannerLook_.stop();
        e2etest::ProgramFixture::TearDown();
    }

    // The window that the last run left open, 1000 x 600 pixels. The banner is looked for from
    // the start on: on a loaded machine its five seconds can be over before the start returns.
    void startWithTheWindowOpen()
    {
        QObject::connect(&bannerLook_, &QTimer::timeout, [this] { lookForTheBanner(); });
        startWithWindowOpen(QStringLiteral("SIM0001"), e2etest::shortTiming(), {}, nullptr,
            [this] { bannerLook_.start(std::chrono::milliseconds(20)); });
        configFolder_ = context().settings().configPath.folder;
    }

    void lookForTheBanner()
    {
        shell::MDIFormMain* window = context().loadedMainWindow();
        devicewindow::FormPlotter* form = window ? e2etest::deviceWindowOf(*window, QStringLiteral("SIM0001")) : nullptr;
        if (!form || !form->banner().hasLabels() || !form->plotter().LabelVisible(form->banner().infoLabelIndex))
            return;
        const QImage grab = form->frame().PlotterTraces().grab().toImage();
        if (!bannerAtCentre(*form, grab))
            return;
        bannerShot_ = form->subWindow().grab().toImage();
        bannerLook_.stop();
    }

    static bool bannerAtCentre(devicewindow::FormPlotter& form, const QImage& grab)
    {
        const QRect area = form.plotter().traceRect();
        return hasColourAround(grab, kBannerGreen, area.center(), QSize(area.width() / 3, 20));
    }

    QString configFolder_;
    QTimer bannerLook_;
    // The window when the banner stood at the centre of its trace pane.
    QImage bannerShot_;
};

}  // namespace

TEST_F(PanesEndToEndTest, TheOperatorSeesAndChangesTheTracePaneOfAnAcquiringInstrument)
{
    zvtest::Simulator simulator(qgetenv("ZELVARK_D2XX").toStdString());
    ASSERT_TRUE(simulator.loaded());
    startWithTheWindowOpen();
    devicewindow::FormPlotter* form = e2etest::deviceWindowOf(main(), QStringLiteral("SIM0001"));
    ASSERT_NE(form, nullptr);
    QMdiSubWindow& sub = form->subWindow();
    plotter::PlotterWidget& traces = form->frame().PlotterTraces();
    plotter::PlotterCore& plotter = form->plotter();
    const auto tool = [form](const char* key) -> shell::Tool& { return form->tools().tool(QString::fromLatin1(key)); };
    const auto bannerAtCentre = [&] { return PanesEndToEndTest::bannerAtCentre(*form, traces.grab().toImage()); };

    // The banner while the window takes the acquisition over, then gone after its time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bannerShot_.isNull(); }, e2etest::kGenerousMs))
        << form->banner().bannerText().toStdString() << ", "
        << form->timers().TimerInfoLabel.remainingTime() << " ms left\n"
        << logLines().join(u'\n').toStdString();
    EXPECT_EQ(form->banner().bannerText(), QStringLiteral("Acquiring..."));
    bannerShot_.save(e2etest::artefact(QStringLiteral("panes-banner")));
    // Hidden by its time-out, not taken away with the other labels.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !plotter.LabelVisible(form->banner().infoLabelIndex); },
        e2etest::kGenerousMs));
    ASSERT_TRUE(form->banner().hasLabels());
    EXPECT_FALSE(form->timers().TimerInfoLabel.isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bannerAtCentre(); }, e2etest::kGenerousMs));
    sub.grab().save(e2etest::artefact(QStringLiteral("panes-banner-gone")));

    // The trace pane above the split line at 0.7, the alarm frame below it.
    EXPECT_NEAR(paneBottom(*form), expectedPaneBottom(*form, 0.7), 1.0);
    const QFrame& alarmFrame = form->layout().FrameAlarm();
    EXPECT_TRUE(alarmFrame.isVisible());
    EXPECT_NEAR(alarmFrame.y(), form->frame().surface().height() * 0.7, 1.0);
    EXPECT_GE(alarmFrame.y(), paneBottom(*form));

    // The 60-second page: five cells, the four inner column lines grey.
    EXPECT_EQ(tool("ID_Second").text(), QStringLiteral(" 1 min."));
    QImage grab;
    const auto gridOfFiveShown = [&] {
        grab = traces.grab().toImage();
        return plotter.GridDivisionX() == 5 && innerColumnsHold(grab, plotter.traceRect(), 5, kGridGrey);
    };
    EXPECT_TRUE(QTest::qWaitFor(gridOfFiveShown, e2etest::kGenerousMs));
    grab.save(e2etest::artefact(QStringLiteral("panes-page-60s")));

    // " 5 sec." picked from the opened list with the arrow keys: five cells of one second.
    QComboBox* seconds = tool("ID_Second").combo();
    ASSERT_NE(seconds, nullptr);
    const int fiveSeconds = seconds->findText(QStringLiteral(" 5 sec."));
    ASSERT_GE(fiveSeconds, 0);
    QTest::mouseClick(seconds, Qt::LeftButton);
    QAbstractItemView* list = seconds->view();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, e2etest::kGenerousMs));
    for (int steps = seconds->currentIndex() - fiveSeconds; steps > 0; --steps)
        QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(tool("ID_Second").text(), QStringLiteral(" 5 sec."));
    EXPECT_TRUE(QTest::qWaitFor(gridOfFiveShown, e2etest::kGenerousMs));
    grab.save(e2etest::artefact(QStringLiteral("panes-page-5s")));
    QString timeBefore;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        timeBefore = relativeTime(sub.windowTitle());
        return !timeBefore.isEmpty();
    }, e2etest::kGenerousMs)) << sub.windowTitle().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QString now = relativeTime(sub.windowTitle());
        return !now.isEmpty() && now != timeBefore;
    }, e2etest::kGenerousMs)) << sub.windowTitle().toStdString();

    // The sine, about 1.5 divisions high, once a whole wave is on the page.
    const double divisionPixels = form->state().pixelXdiv;
    int before = -1;
    const bool sineShown = QTest::qWaitFor([&] {
        grab = traces.grab().toImage();
        before = peakDistance(grab, plotter, 0);
        return std::abs(before - kSineDivisions * divisionPixels) <= 1.0;
    }, e2etest::kGenerousMs);
    grab.save(e2etest::artefact(QStringLiteral("panes-gain-1")));
    ASSERT_TRUE(sineShown) << before << " px, a division of " << divisionPixels;

    // "-" on the traces: the next gain down.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->state().keyReady; }, e2etest::kGenerousMs));
    traces.setFocus();
    QTest::keyClick(&traces, '-');
    EXPECT_EQ(tool("ID_GainViewVel").text(), QStringLiteral(" 2.5 µm/s /div"));
    const QStringList lines = logLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const QString& line) { return line.endsWith(QStringLiteral("key: 45")); }), 1)
        << lines.join(u'\n').toStdString();
    int after = -1;
    const bool sineSmaller = QTest::qWaitFor([&] {
        grab = traces.grab().toImage();
        after = peakDistance(grab, plotter, 0);
        return std::abs(after - before / 2.5) <= 1.0;
    }, e2etest::kGenerousMs);
    grab.save(e2etest::artefact(QStringLiteral("panes-gain-2.5")));
    EXPECT_TRUE(sineSmaller) << before << " px, then " << after << " px";

    // The split line dragged from 0.7 to 0.5 of the client height.
    devicewindow::SplitSurface& surface = form->frame().surface();
    const QPoint onLine(surface.width() / 2, surface.splitLine() - 3);
    e2etest::drag(surface, onLine, QPoint(onLine.x(), qRound(surface.height() * 0.5)));
    EXPECT_NEAR(paneBottom(*form), expectedPaneBottom(*form, 0.5), 1.0);
    EXPECT_NEAR(alarmFrame.y(), surface.height() * 0.5, 1.0);
    sub.grab().save(e2etest::artefact(QStringLiteral("panes-split-0.5")));

    // Widened by 60 pixels at its right edge, then closed with its close box.
    const int width = sub.width();
    const QPoint edge(width - 2, sub.height() / 2);
    e2etest::drag(sub, edge, edge + QPoint(60, 0));
    ASSERT_EQ(sub.width(), width + 60);
    sub.grab().save(e2etest::artefact(QStringLiteral("panes-widened")));
    e2etest::clickCloseBox(sub);
    EXPECT_TRUE(sub.isHidden());
    shell::DeviceConfig stored;
    context().deviceConfigs().readDeviceConfig(stored, configFolder_ + QStringLiteral("Config SIM0001.config"));
    ASSERT_TRUE(stored.isValid());
    EXPECT_EQ(std::int32_t{stored.block2.width}, (width + 60) * 15);
}
