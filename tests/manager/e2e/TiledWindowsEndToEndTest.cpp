// Instruments' windows tiled in a main window of 1,600 x 1,000 pixels, in the program as main
// starts it, offscreen: what each window shows must stay readable at that size.

#include "manager/alarms/options/FormOptions.h"
#include "manager/alarms/options/OptionsDialog.h"
#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/panes/AmplitudeLabels.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/fleet/list/DeviceList.h"
#include "manager/fleet/list/FormLink.h"
#include "manager/program/ManagerProgram.h"
#include "manager/scheduler/FormSchedule.h"
#include "manager/scheduler/ProgramSchedule.h"
#include "manager/shell/windows/WindowManager.h"
#include "manager/testbench/FormTest.h"
#include "manager/testbench/ModuleTest.h"
#include "platform/OleColor.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/objects/labels/Label.h"
#include "plotter/widget/PlotterWidget.h"
#include "tests/manager/e2e/ProgramTestSupport.h"

#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Outcome = shell::Startup::Outcome;
using devicewindow::AmplitudeLabels;

const QString kTiledSerials[] = {QStringLiteral("TILE0001"), QStringLiteral("TILE0002"), QStringLiteral("TILE0003")};
constexpr int kTiledWaitMs = e2etest::kGenerousMs;

// Rows of one colour that follow one another in a column strip of a picture.
struct LabelRun {
    int top;
    int bottom;  // inclusive
};

class TiledWindowsEndToEndTest : public e2etest::ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        e2etest::ProgramFixture::SetUpTestSuite();
        useInstruments(e2etest::quietInstruments(3));
    }

    void startWithThreeTiledWindows()
    {
        ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
        closeFirstRunBox();
        main().resize(1600, 800);
        shell::WindowManager& windows = program_->wiring().windows();
        for (const QString& serial : kTiledSerials) {
            ASSERT_EQ(windows.openWindow(serial, false, true), 0) << serial.toStdString();
            devicewindow::FormPlotter* form = e2etest::deviceWindowOf(main(), serial);
            ASSERT_NE(form, nullptr);
            forms_.push_back(form);
        }
        // The three alone share the area.
        for (QMdiSubWindow* sub : main().mdiArea().subWindowList()) {
            if (std::none_of(forms_.begin(), forms_.end(), [sub](devicewindow::FormPlotter* form) { return &form->subWindow() == sub; }))
                sub->hide();
        }
        main().mdiArea().tileSubWindows();
    }

    // The rows of the trace rectangle where the labels stand (their column at the left edge)
    // that hold the colour, grouped into runs; the baseline rows of the traces are left out.
    static std::vector<LabelRun> labelRuns(const plotter::PlotterCore& plotter, const QImage& grab, QRgb colour, int column)
    {
        const QRect area = plotter.traceRect().intersected(grab.rect());
        std::vector<LabelRun> runs;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            bool onBaseline = false;
            for (std::int16_t i = 0; i < plotter.NumTraces(); ++i)
                onBaseline = onBaseline || std::abs(y - qRound(plotter.offsetToPixelY(plotter.TraceBaselinePosition(i)))) <= 1;
            bool holds = false;
            for (int x = area.left(); x < area.left() + column && x <= area.right() && !holds && !onBaseline; ++x)
                holds = grab.pixel(x, y) == colour;
            if (!holds)
                continue;
            if (!runs.empty() && runs.back().bottom == y - 1)
                runs.back().bottom = y;
            else
                runs.push_back({y, y});
        }
        return runs;
    }

    // The traces at their places and no label fading in or out.
    static bool settled(devicewindow::FormPlotter& form)
    {
        const plotter::PlotterCore& plotter = form.plotter();
        if (plotter.animSteps() != 0)
            return false;
        for (std::int16_t i = 0; i < plotter.NumLabels(); ++i) {
            const std::int32_t shown = plotter.findLabel(i)->visibility();
            if (shown != plotter::GraphicObject::Shown && shown != plotter::GraphicObject::Hidden)
                return false;
        }
        return true;
    }

    std::vector<devicewindow::FormPlotter*> forms_;
};

TEST_F(TiledWindowsEndToEndTest, EachAmplitudeLabelStandsApartAndTheOutermostStay)
{
    startWithThreeTiledWindows();
    for (devicewindow::FormPlotter* form : forms_) {
        ASSERT_TRUE(QTest::qWaitFor([form] { return form->engine().acquiring() && form->plotter().NumTracesVisible() == 3; },
            kTiledWaitMs));
    }
    // Each time label shows once the sweep has passed it.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            return std::all_of(forms_.begin(), forms_.end(), [](devicewindow::FormPlotter* form) {
                return !form->markers().timeLabelText[0].isEmpty() && settled(*form);
            });
        },
        kTiledWaitMs));
    e2etest::saveGrab(main(), QStringLiteral("tiled-windows"));

    int crowded = 0;
    for (devicewindow::FormPlotter* form : forms_) {
        SCOPED_TRACE(form->state().windowKey.toStdString());
        plotter::PlotterCore& plotter = form->plotter();
        const QImage grab = form->frame().PlotterTraces().grab().toImage();
        const int divisions = form->tools().tool(QStringLiteral("ID_Grid")).index() + 1;
        ASSERT_GE(divisions, 3);
        for (std::int16_t i = 0; i < plotter.NumTraces(); ++i) {
            SCOPED_TRACE(i);
            const auto outer = static_cast<std::int16_t>(form->gains().amplitudeLabelIndex(i, divisions - 2, AmplitudeLabels::kPlus));
            ASSERT_GE(outer, 0);
            const auto label = std::dynamic_pointer_cast<plotter::Label>(plotter.findLabel(outer));
            ASSERT_TRUE(label);
            const QFontMetrics metrics(label->font());
            const int line = metrics.height();
            // Labels closer than a line need the choice.
            crowded += plotter.traceRect().height() / (2.0 * plotter.NumTracesVisible() * divisions) < line ? 1 : 0;
            const QRgb colour = platform::OleColor::toArgb(plotter.LabelColor(outer));
            const std::vector<LabelRun> runs = labelRuns(plotter, grab, colour, metrics.horizontalAdvance(label->getText()));
            // One run per label shown, each no taller than a line and its shadow.
            for (const LabelRun& run : runs)
                EXPECT_LE(run.bottom - run.top + 1, line + 1) << run.top;
            // Nothing of it over the time labels along the bottom.
            for (const LabelRun& run : runs)
                EXPECT_LT(run.bottom, plotter.traceRect().bottom() - line) << run.top;
            // The outermost above the baseline stays.
            EXPECT_TRUE(plotter.LabelVisible(outer));
            const double outerRow = plotter.offsetToPixelY(plotter.LabelOffsetY(outer));
            EXPECT_TRUE(std::any_of(runs.begin(), runs.end(), [&](const LabelRun& run) {
                return run.top <= outerRow && outerRow <= run.bottom;
            })) << outerRow;
        }
    }
    EXPECT_GT(crowded, 0);
}

using e2etest::describe;

// How many pixels of the picture's area have the colour.
int pixelsOf(const QImage& picture, const QRect& area, QRgb colour)
{
    const QRect inside = area.intersected(picture.rect());
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += picture.pixel(x, y) == colour ? 1 : 0;
    }
    return count;
}

// The smallest rectangle around the pixels of the area that have the colour.
QRect extentOf(const QImage& picture, const QRect& area, QRgb colour)
{
    const QRect inside = area.intersected(picture.rect());
    QRect extent;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (picture.pixel(x, y) == colour)
                extent = extent.united(QRect(x, y, 1, 1));
        }
    }
    return extent;
}

// Pixels of a trace's line that show it is drawn.
constexpr int kLineSeen = 4;

struct TileCase {
    const char* name;
    int windows;
    const char* command;
};

// The main window's tile commands with the device list, the options, the scheduler and the test
// bench up beside the device windows; a fleet's tiles are tried again with some of it minimised.
class TileCommandsEndToEndTest : public e2etest::ProgramFixture, public ::testing::WithParamInterface<TileCase> {
protected:
    TileCommandsEndToEndTest() { productionSchedule_ = true; }

    static constexpr std::size_t kFleet = 12;

    static void SetUpTestSuite()
    {
        e2etest::ProgramFixture::SetUpTestSuite();
        useInstruments(e2etest::quietInstruments(kFleet));
    }

    void openWindows(int count)
    {
        shell::WindowManager& windows = program_->wiring().windows();
        for (int i = 0; i < count; ++i) {
            const QString serial = e2etest::quietSerial(i);
            ASSERT_EQ(windows.openWindow(serial, false, true), 0) << serial.toStdString();
            devicewindow::FormPlotter* form = e2etest::deviceWindowOf(main(), serial);
            ASSERT_NE(form, nullptr);
            forms_.push_back(form);
        }
    }

    bool drawing()
    {
        return std::all_of(forms_.begin(), forms_.end(), [](devicewindow::FormPlotter* form) {
            return form->engine().acquiring() && form->plotter().NumTracesVisible() == 3
                && !form->markers().timeLabelText[0].isEmpty() && form->plotter().animSteps() == 0;
        });
    }

    QWidget* shownSub(QWidget& widget) { return widget.isVisible() ? &widget : nullptr; }

    // The pixels of the trace's colour along its baseline in the main window's picture.
    int linePixels(devicewindow::FormPlotter& form, std::int16_t trace, const QImage& picture)
    {
        const plotter::PlotterCore& plotter = form.plotter();
        const QRect traces = plotter.traceRect();
        const int baseline = qRound(plotter.offsetToPixelY(plotter.TraceBaselinePosition(trace)));
        const QRect line(traces.left(), baseline - 1, traces.width(), 3);
        const QPoint origin = form.frame().PlotterTraces().mapTo(&main(), QPoint(0, 0));
        return pixelsOf(picture, line.translated(origin), platform::OleColor::toArgb(plotter.TraceColor(trace)));
    }

    bool linesSeen(devicewindow::FormPlotter& form, const QImage& picture)
    {
        for (std::int16_t i = 0; i < form.plotter().NumTraces(); ++i) {
            if (form.plotter().TraceVisible(i) && linePixels(form, i, picture) < kLineSeen)
                return false;
        }
        return true;
    }

    // What the operator sees of the window's traces and their names in the main window's picture.
    void expectTracesAndNamesSeen(devicewindow::FormPlotter& form, const QImage& picture)
    {
        SCOPED_TRACE(form.state().windowKey.toStdString());
        const plotter::PlotterCore& plotter = form.plotter();
        QWidget& plotterWidget = form.frame().PlotterTraces();
        ASSERT_TRUE(plotterWidget.isVisible());
        // Wholly inside what its window shows: nothing of it cut by the window's edge.
        EXPECT_TRUE(plotterWidget.parentWidget()->rect().contains(plotterWidget.geometry()))
            << describe(plotterWidget.geometry()) << " in " << describe(plotterWidget.parentWidget()->rect());
        QWidget& sub = form.subWindow();
        const QRect plotterInSub(plotterWidget.mapTo(&sub, QPoint(0, 0)), plotterWidget.size());
        EXPECT_TRUE(sub.rect().contains(plotterInSub)) << describe(plotterInSub) << " in " << describe(sub.rect());
        const QPoint origin = plotterWidget.mapTo(&main(), QPoint(0, 0));
        const QRect traces = plotter.traceRect();
        ASSERT_TRUE(plotter.ShowTraceLabels());
        ASSERT_GT(plotter.NumTracesVisible(), 0);
        const int band = traces.height() / plotter.NumTracesVisible();
        const plotter::LabelList& names = plotter.traceLabels();
        for (std::int16_t i = 0; i < plotter.NumTraces(); ++i) {
            if (!plotter.TraceVisible(i))
                continue;
            SCOPED_TRACE(i);
            const int baseline = qRound(plotter.offsetToPixelY(plotter.TraceBaselinePosition(i)));
            // Its line along its baseline, as far as the sweep has drawn it.
            EXPECT_GE(linePixels(form, i, picture), kLineSeen) << "trace line at " << baseline;
            // Its whole name beside it, in the band the trace has to itself.
            ASSERT_LT(static_cast<std::size_t>(i), names.size());
            const plotter::Label& name = *names[static_cast<std::size_t>(i)];
            EXPECT_GE(band, name.textHeight()) << describe(traces);
            const QRect beside = QRect(0, baseline - band / 2, traces.left(), band).translated(origin);
            const QRect drawn = extentOf(picture, beside, platform::OleColor::toArgb(plotter.TraceLabelColor(i)));
            EXPECT_GE(drawn.width(), name.textWidth() * 3 / 4)
                << name.getText().toStdString() << " drawn " << describe(drawn) << " beside " << describe(beside);
            EXPECT_LE(drawn.height(), name.textHeight()) << describe(drawn);
        }
    }

    std::vector<devicewindow::FormPlotter*> forms_;
};

TEST_P(TileCommandsEndToEndTest, EveryWindowShowsItsTracesAndNamesAndNoneCoversAnother)
{
    const TileCase& tiling = GetParam();
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    closeFirstRunBox();
    main().resize(1600, 1000);
    openWindows(tiling.windows);
    action("ID_Options").trigger();
    action("ID_Schedule").trigger();
    QWidget& options = program_->wiring().options().dialog().subWindow();
    QWidget& deviceList = program_->wiring().deviceList().form().subWindow();
    QWidget& testBench = program_->wiring().testBench().form().subWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return options.isVisible() && deviceList.isVisible() && testBench.isVisible(); },
        kTiledWaitMs));

    action(tiling.command).trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return drawing(); }, kTiledWaitMs));
    // Looked at once the sweep has drawn a little of every trace.
    QImage picture;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            picture = main().grab().toImage();
            return std::all_of(forms_.begin(), forms_.end(),
                [&](devicewindow::FormPlotter* form) { return linesSeen(*form, picture); });
        },
        kTiledWaitMs));
    picture.save(e2etest::artefact(QStringLiteral("tile-") + QString::fromLatin1(tiling.name)));

    // The command hides the device list, the options and the scheduler; the test bench stays.
    EXPECT_FALSE(options.isVisible());
    EXPECT_FALSE(deviceList.isVisible());
    EXPECT_FALSE(main().tool(QStringLiteral("ID_Link")).isPressed());
    scheduler::FormSchedule* schedule = program_->wiring().schedule().form();
    EXPECT_TRUE(schedule == nullptr || !schedule->subWindow().isVisible());
    EXPECT_TRUE(testBench.isVisible());

    // Every window it arranged inside the area, none over another.
    QMdiArea& area = main().mdiArea();
    const QRect room(QPoint(0, 0), area.viewport()->size());
    std::vector<QMdiSubWindow*> shown;
    for (QMdiSubWindow* sub : area.subWindowList()) {
        if (sub->isVisible() && !sub->isMinimized())
            shown.push_back(sub);
    }
    EXPECT_EQ(shown.size(), forms_.size() + 1);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(shown[i]->windowTitle().toStdString());
        EXPECT_TRUE(room.contains(shown[i]->geometry())) << describe(shown[i]->geometry()) << " in " << describe(room);
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << describe(shown[i]->geometry()) << " and " << shown[j]->windowTitle().toStdString() << " at "
                << describe(shown[j]->geometry());
        }
    }
    for (devicewindow::FormPlotter* form : forms_)
        expectTracesAndNamesSeen(*form, picture);

    // Tiled again with three windows minimised: the tiles stand above their row, each in sight.
    if (forms_.size() < kFleet)
        return;
    std::vector<QMdiSubWindow*> icons;
    for (const std::size_t i : {2, 5, 9}) {
        icons.push_back(&forms_[i]->subWindow());
        icons.back()->showMinimized();
    }
    action(tiling.command).trigger();
    main().grab().save(e2etest::artefact(QStringLiteral("tile-") + QString::fromLatin1(tiling.name) + QStringLiteral("-minimised")));
    for (const QMdiSubWindow* icon : icons) {
        SCOPED_TRACE(icon->windowTitle().toStdString());
        EXPECT_TRUE(icon->isMinimized());
        EXPECT_TRUE(room.contains(icon->geometry())) << describe(icon->geometry()) << " in " << describe(room);
        for (QMdiSubWindow* sub : area.subWindowList()) {
            if (sub == icon || !sub->isVisible())
                continue;
            EXPECT_FALSE(sub->geometry().intersects(icon->geometry()))
                << sub->windowTitle().toStdString() << " at " << describe(sub->geometry());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OnAFullScreen, TileCommandsEndToEndTest,
    ::testing::Values(TileCase{"ThreeHorizontally", 3, "ID_TileHorizontal"},
        TileCase{"ThreeVertically", 3, "ID_TileVertical"}, TileCase{"TwelveHorizontally", 12, "ID_TileHorizontal"},
        TileCase{"TwelveVertically", 12, "ID_TileVertical"}),
    [](const ::testing::TestParamInfo<TileCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Window > Cascade with the test bench up: the bench, whose content asks for next to nothing,
// takes the size of the device windows where the area leaves it room, and no window is smaller
// than it can be.
TEST_F(TileCommandsEndToEndTest, CascadeKeepsEveryWindowAtAUsableSize)
{
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    closeFirstRunBox();
    main().resize(1600, 1000);
    openWindows(3);
    action("ID_Test").trigger();
    QMdiSubWindow& testBench = program_->wiring().testBench().form().subWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return testBench.isVisible(); }, kTiledWaitMs));

    action("ID_Cascade").trigger();
    main().grab().save(e2etest::artefact(QStringLiteral("cascade")));

    QMdiArea& area = main().mdiArea();
    const QRect room(QPoint(0, 0), area.viewport()->size());
    QSize largest;
    for (const devicewindow::FormPlotter* form : forms_)
        largest = largest.expandedTo(form->subWindow().size());
    for (QMdiSubWindow* sub : area.subWindowList(QMdiArea::StackingOrder)) {
        if (!sub->isVisible() || sub->isMinimized())
            continue;
        SCOPED_TRACE(sub->windowTitle().toStdString());
        EXPECT_TRUE(room.contains(sub->geometry())) << describe(sub->geometry()) << " in " << describe(room);
        EXPECT_GE(sub->width(), sub->minimumWidth());
        EXPECT_GE(sub->height(), sub->minimumHeight());
        const QSize reach(room.width() - sub->x(), room.height() - sub->y());
        EXPECT_GE(sub->width(), std::min(largest.width(), reach.width())) << describe(sub->geometry());
        EXPECT_GE(sub->height(), std::min(largest.height(), reach.height())) << describe(sub->geometry());
    }
    EXPECT_GE(testBench.width(), room.width() / 2) << describe(testBench.geometry());
}

}  // namespace
