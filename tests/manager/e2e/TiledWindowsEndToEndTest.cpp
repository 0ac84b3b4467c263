// Three instruments' windows tiled in a main window of 1,600 x 1,000 pixels, in the program as
// main starts it, offscreen: what each window shows must stay readable at that size.

#include "manager/devicewindow/panes/AmplitudeLabels.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/program/ManagerProgram.h"
#include "manager/shell/windows/WindowManager.h"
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

#include <vector>

namespace {

using Outcome = shell::Startup::Outcome;
using devicewindow::AmplitudeLabels;

// Three acquiring instruments whose channels stay at the zero, so that each trace is a line on
// its baseline and the rest of its colour is its amplitude labels.
const char kTiledInstruments[] = "nodes = 3\n"
                                 "node.0.model = 192\n"
                                 "node.0.serial = TILE0001\n"
                                 "node.0.acquiring = 1\n"
                                 "node.0.quiet = 0x7\n"
                                 "node.1.model = 192\n"
                                 "node.1.serial = TILE0002\n"
                                 "node.1.acquiring = 1\n"
                                 "node.1.quiet = 0x7\n"
                                 "node.2.model = 192\n"
                                 "node.2.serial = TILE0003\n"
                                 "node.2.acquiring = 1\n"
                                 "node.2.quiet = 0x7\n";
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
        useInstruments(kTiledInstruments);
    }

    void startWithThreeTiledWindows()
    {
        ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
        closeFirstRunBox();
        main().resize(1600, 1000);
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

}  // namespace
