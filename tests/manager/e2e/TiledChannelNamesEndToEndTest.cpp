// Twelve instruments of twelve channels opened with "Open ALL" and arranged by the main window's
// commands on an operator's screen, in the program as main starts it, offscreen: every window
// must show its traces, and in every window the channel names, the amplitude labels and the time
// labels must stand apart, each drawn whole where it is drawn at all, no label over a trace.

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/panes/AmplitudeLabels.h"
#include "manager/devicewindow/panes/TimeMarkers.h"
#include "manager/devicewindow/toolbars/ToolBarRows.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/fleet/grid/Grid.h"
#include "manager/fleet/list/DeviceList.h"
#include "manager/fleet/list/FormLink.h"
#include "manager/program/ManagerProgram.h"
#include "manager/shell/windows/WindowManager.h"
#include "manager/testbench/FormTest.h"
#include "manager/testbench/ModuleTest.h"
#include "platform/OleColor.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/objects/labels/Label.h"
#include "plotter/widget/PlotterWidget.h"
#include "tests/manager/e2e/ProgramTestSupport.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Outcome = shell::Startup::Outcome;

constexpr int kTwelveInstruments = 12;
constexpr int kChannels = 12;

// quietInstruments with all six channel groups: three of three velocity or acceleration
// channels, the trigger, the GPS and the marker; every channel at rest.
QByteArray twelveChannelInstruments()
{
    QByteArray text = e2etest::quietInstruments(kTwelveInstruments);
    for (int node = 0; node < kTwelveInstruments; ++node) {
        const QByteArray prefix = "node." + QByteArray::number(node) + '.';
        text += prefix + "quiet = 0xFFF\n" + prefix + "status.1 = " + QByteArray::number(kChannels) + '\n';
        for (const int group : {5, 6, 7, 8, 9, 19})
            text += prefix + "status." + QByteArray::number(group) + " = 1\n";
    }
    return text;
}

struct Arrangement {
    const char* screen;
    QSize size;
    const char* command;
    bool testBench;
};

std::string describe(const Arrangement& a)
{
    return std::string(a.screen) + ' ' + a.command + (a.testBench ? " with the test bench" : " without the test bench");
}

using e2etest::describe;

// A drawn name: what the window shows of one channel's name.
struct DrawnName {
    std::int16_t trace;
    QRect rect;  // in the plotter's pixels
    QRgb colour;
};

// A label drawn over the traces with its shadow: an amplitude label or a time label.
struct DrawnLabel {
    std::string text;
    QRect rect;  // the label and its shadow, in the plotter's pixels
    QRgb colour;
};

// Pixels of a trace's line that show it is drawn.
constexpr int kLineSeenPixels = 4;

class TiledChannelNamesEndToEndTest : public e2etest::ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        e2etest::ProgramFixture::SetUpTestSuite();
        useInstruments(twelveChannelInstruments());
    }

    // As the operator does: every listed instrument's window at once from the device list.
    void openAll()
    {
        fleet::FormLink& link = program_->wiring().deviceList().form();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return link.MSHFlexGridLink.Rows() == kTwelveInstruments + 1
                    && link.CommandUpdate.text() == QStringLiteral("Update list");
            },
            e2etest::kGenerousMs));
        QTest::mouseClick(&link.CommandSelectAll, Qt::LeftButton);
        for (int i = 0; i < kTwelveInstruments; ++i) {
            const QString serial = e2etest::quietSerial(i);
            devicewindow::FormPlotter* form = e2etest::deviceWindowOf(main(), serial);
            ASSERT_NE(form, nullptr) << serial.toStdString();
            forms_.push_back(form);
        }
    }

    static bool drawingAllChannels(devicewindow::FormPlotter& form)
    {
        return form.engine().acquiring() && form.plotter().NumTraces() == kChannels && form.plotter().NumTracesVisible() > 1;
    }

    // The traces at their places and every name and label at the alpha it is going to.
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
        const plotter::LabelList& names = plotter.traceLabels();
        for (std::int16_t i = 0; i < plotter.NumTraces(); ++i) {
            const plotter::Label& name = *names[static_cast<std::size_t>(i)];
            const bool steady = name.visibility() == plotter::GraphicObject::Shown
                || name.visibility() == plotter::GraphicObject::Hidden;
            if (!steady || (plotter.TraceVisible(i) && name.blendAlpha() != qRound(plotter.TraceLabelOpacity(i) * 255)))
                return false;
        }
        return true;
    }

    // Every time label holds a time once the sweep has passed its marker.
    static bool timesShown(devicewindow::FormPlotter& form)
    {
        const devicewindow::TimeMarkers& markers = form.markers();
        return std::all_of(markers.timeLabelText.begin(), markers.timeLabelText.end(),
            [](const QString& text) { return !text.trimmed().isEmpty(); });
    }

    void arrange(const Arrangement& a)
    {
        main().resize(a.size);
        program_->wiring().testBench().form().subWindow().setVisible(a.testBench);
        action(a.command).trigger();
        // What the arrangement asked of the windows' layouts is done before they are judged.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                return std::all_of(forms_.begin(), forms_.end(),
                    [](devicewindow::FormPlotter* form) { return timesShown(*form) && settled(*form); });
            },
            e2etest::kGenerousMs));
    }

    static std::vector<DrawnName> drawnNames(const plotter::PlotterCore& plotter)
    {
        std::vector<DrawnName> drawn;
        const plotter::LabelList& names = plotter.traceLabels();
        for (std::int16_t i = 0; i < plotter.NumTraces(); ++i) {
            if (plotter.TraceVisible(i) && plotter.TraceLabelOpacity(i) > 0)
                drawn.push_back({i, names[static_cast<std::size_t>(i)]->rects()[0],
                    platform::OleColor::toArgb(plotter.TraceLabelColor(i))});
        }
        return drawn;
    }

    // A label and its shadow where the plotter shows the label; nothing where it does not.
    static void addDrawn(std::vector<DrawnLabel>& drawn, const plotter::PlotterCore& plotter, std::int32_t label,
        std::int32_t shadow)
    {
        if (label < 0 || label >= plotter.NumLabels() || !plotter.LabelVisible(static_cast<std::int16_t>(label)))
            return;
        const auto index = static_cast<std::int16_t>(label);
        const QString text = plotter.LabelText(index);
        if (text.trimmed().isEmpty())
            return;
        QRect rect = plotter.findLabel(index)->rects()[0];
        if (shadow >= 0 && shadow < plotter.NumLabels() && plotter.LabelVisible(static_cast<std::int16_t>(shadow)))
            rect = rect.united(plotter.findLabel(static_cast<std::int16_t>(shadow))->rects()[0]);
        drawn.push_back({text.toStdString(), rect, platform::OleColor::toArgb(plotter.LabelColor(index))});
    }

    static std::vector<DrawnLabel> drawnLabels(devicewindow::FormPlotter& form)
    {
        const plotter::PlotterCore& plotter = form.plotter();
        std::vector<DrawnLabel> drawn;
        const int divisions = form.tools().tool(QStringLiteral("ID_Grid")).index() + 1;
        for (std::int16_t i = 0; i < plotter.NumTraces(); ++i) {
            for (int k = 0; k + 1 < divisions; ++k) {
                for (const int side : {devicewindow::AmplitudeLabels::kPlus, devicewindow::AmplitudeLabels::kMinus})
                    addDrawn(drawn, plotter, form.gains().amplitudeLabelIndex(i, k, side),
                        form.gains().amplitudeLabelShadowIndex(i, k, side));
            }
        }
        const devicewindow::TimeMarkers& markers = form.markers();
        for (std::size_t m = 0; m < devicewindow::TimeMarkers::kMarkers; ++m)
            addDrawn(drawn, plotter, markers.timeLabelIndex[m], markers.timeShadowIndex[m]);
        return drawn;
    }

    // The pixels of the trace's colour along its baseline and the rows beside it, in the window's
    // picture.
    static int linePixels(const plotter::PlotterCore& plotter, std::int16_t trace, const QImage& picture, QPoint origin)
    {
        const QRect traces = plotter.traceRect();
        const int baseline = qRound(plotter.offsetToPixelY(plotter.TraceBaselinePosition(trace)));
        const QRect line = QRect(traces.left(), baseline - 1, traces.width(), 3).translated(origin).intersected(picture.rect());
        const QRgb colour = platform::OleColor::toArgb(plotter.TraceColor(trace));
        int count = 0;
        for (int y = line.top(); y <= line.bottom(); ++y) {
            for (int x = line.left(); x <= line.right(); ++x)
                count += picture.pixel(x, y) == colour ? 1 : 0;
        }
        return count;
    }

    // Whether a window stacked above it hides part of that area of the window (a cascade).
    bool coveredByAnother(QMdiSubWindow& sub, const QRect& area)
    {
        const QRect inArea = area.translated(sub.pos());
        const QList<QMdiSubWindow*> stack = main().mdiArea().subWindowList(QMdiArea::StackingOrder);
        for (qsizetype i = stack.indexOf(&sub) + 1; i > 0 && i < stack.size(); ++i) {
            if (stack[i]->isVisible() && stack[i]->geometry().intersects(inArea))
                return true;
        }
        return false;
    }

    // The trace pane wholly in the window, a row of its own for every trace and each trace's line
    // drawn where no other window covers it; toolbars that stand apart leave the traces the two
    // lines of a name each that would otherwise stand them in one row.
    void expectTracesShown(devicewindow::FormPlotter& form)
    {
        SCOPED_TRACE(form.state().windowKey.toStdString());
        const plotter::PlotterCore& plotter = form.plotter();
        QWidget& plotterWidget = form.frame().PlotterTraces();
        ASSERT_TRUE(plotterWidget.isVisible());
        QWidget& sub = form.subWindow();
        const QRect plotterInSub(plotterWidget.mapTo(&sub, QPoint(0, 0)), plotterWidget.size());
        EXPECT_TRUE(sub.rect().contains(plotterInSub)) << describe(plotterInSub) << " in " << describe(sub.rect());
        const QRect traces = plotter.traceRect();
        ASSERT_GE(traces.height(), plotter.NumTracesVisible())
            << "trace area " << describe(traces) << " in a window of " << describe(sub.geometry());
        if (!form.toolBarRows().inOneRow()) {
            const int line = plotter.traceLabels()[0]->textHeight();
            EXPECT_GE(plotterWidget.height(), 2 * line * plotter.NumTracesVisible())
                << "toolbars apart in a window of " << describe(sub.geometry());
        }
        if (coveredByAnother(form.subWindow(), plotterInSub))
            return;
        const QPoint origin = plotterWidget.mapTo(&sub, QPoint(0, 0));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QImage picture = sub.grab().toImage();
                for (std::int16_t i = 0; i < plotter.NumTraces(); ++i) {
                    if (plotter.TraceVisible(i) && linePixels(plotter, i, picture, origin) < kLineSeenPixels)
                        return false;
                }
                return true;
            },
            e2etest::kGenerousMs))
            << "a trace's line is not drawn";
    }

    // By the places on the plotter: each label whole on the pane, none over another, over
    // a name or over a trace's line. By the window's picture: each label's ink in its place.
    void expectLabelsApart(devicewindow::FormPlotter& form)
    {
        SCOPED_TRACE(form.state().windowKey.toStdString());
        const plotter::PlotterCore& plotter = form.plotter();
        const std::vector<DrawnLabel> drawn = drawnLabels(form);
        const std::vector<DrawnName> names = drawnNames(plotter);
        const QImage picture = form.subWindow().grab().toImage();
        const QPoint origin = form.frame().PlotterTraces().mapTo(&form.subWindow(), QPoint(0, 0));
        for (std::size_t a = 0; a < drawn.size(); ++a) {
            const DrawnLabel& label = drawn[a];
            SCOPED_TRACE(label.text + " at " + describe(label.rect));
            EXPECT_TRUE(plotter.controlRect().contains(label.rect)) << "cut by the pane " << describe(plotter.controlRect());
            for (std::size_t b = a + 1; b < drawn.size(); ++b)
                EXPECT_FALSE(label.rect.intersects(drawn[b].rect)) << "over " << drawn[b].text << " at " << describe(drawn[b].rect);
            for (const DrawnName& name : names)
                EXPECT_FALSE(label.rect.intersects(name.rect)) << "over the name of channel " << name.trace;
            for (std::int16_t i = 0; i < plotter.NumTraces(); ++i) {
                const int baseline = qRound(plotter.offsetToPixelY(plotter.TraceBaselinePosition(i)));
                if (plotter.TraceVisible(i)) {
                    EXPECT_FALSE(label.rect.top() <= baseline && baseline <= label.rect.bottom())
                        << "over the line of channel " << i << " at " << baseline;
                }
            }
            int ink = 0;
            const QRect inPicture = label.rect.translated(origin).intersected(picture.rect());
            for (int y = inPicture.top(); y <= inPicture.bottom(); ++y) {
                for (int x = inPicture.left(); x <= inPicture.right(); ++x)
                    ink += picture.pixel(x, y) == label.colour ? 1 : 0;
            }
            EXPECT_GT(ink, 0) << "not drawn";
        }
    }

    // By the names' places on the plotter: each whole on the pane, none over another. By the
    // window's picture: each name's ink in its place, and no other name's colour in it.
    void expectNamesApart(devicewindow::FormPlotter& form)
    {
        SCOPED_TRACE(form.state().windowKey.toStdString());
        const plotter::PlotterCore& plotter = form.plotter();
        QWidget& plotterWidget = form.frame().PlotterTraces();
        const QImage picture = form.subWindow().grab().toImage();
        const QPoint origin = plotterWidget.mapTo(&form.subWindow(), QPoint(0, 0));
        const std::vector<DrawnName> drawn = drawnNames(plotter);
        const int line = plotter.traceLabels()[0]->textHeight();
        if (plotter.controlRect().height() >= line) {
            EXPECT_FALSE(drawn.empty()) << "a pane of " << plotter.controlRect().height() << " pixels";
        }
        for (const DrawnName& name : drawn) {
            const std::string text = plotter.TraceLabelText(name.trace).toStdString();
            EXPECT_TRUE(plotter.controlRect().contains(name.rect)) << text << " cut";
            int ink = 0;
            int foreign = 0;
            const QRect inPicture = name.rect.translated(origin).intersected(picture.rect());
            for (int y = inPicture.top(); y <= inPicture.bottom(); ++y) {
                for (int x = inPicture.left(); x <= inPicture.right(); ++x) {
                    const QRgb pixel = picture.pixel(x, y);
                    ink += pixel == name.colour ? 1 : 0;
                    foreign += std::any_of(drawn.begin(), drawn.end(), [&](const DrawnName& other) {
                        return other.colour != name.colour && pixel == other.colour;
                    }) ? 1 : 0;
                }
            }
            EXPECT_GT(ink, 0) << text << " not drawn";
            EXPECT_EQ(foreign, 0) << text << " has another name's ink over it";
            for (const DrawnName& other : drawn) {
                if (other.trace > name.trace) {
                    EXPECT_FALSE(name.rect.intersects(other.rect))
                        << text << " and " << plotter.TraceLabelText(other.trace).toStdString();
                }
            }
        }
    }

    std::vector<devicewindow::FormPlotter*> forms_;
};

// One program goes through the screens and commands: a start of twelve instruments costs more
// than an arrangement. The first is the first tile on the smaller screen, the test bench up as
// every start leaves it.
TEST_F(TiledChannelNamesEndToEndTest, EveryWindowShowsItsTracesAndNoNameOrLabelIsDrawnOverAnotherInAnyArrangement)
{
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    closeFirstRunBox();
    main().resize(1280, 800);
    openAll();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return std::all_of(forms_.begin(), forms_.end(), [](devicewindow::FormPlotter* form) { return drawingAllChannels(*form); }); },
        e2etest::kGenerousMs));

    std::vector<Arrangement> arrangements;
    for (const auto& [screen, size] : {std::pair{"1280x800", QSize(1280, 800)}, std::pair{"1600x1000", QSize(1600, 1000)}}) {
        for (const char* command : {"ID_TileHorizontal", "ID_TileVertical", "ID_Cascade"}) {
            for (const bool bench : {true, false})
                arrangements.push_back({screen, size, command, bench});
        }
    }
    for (const Arrangement& a : arrangements) {
        SCOPED_TRACE(describe(a));
        arrange(a);
        main().grab().save(e2etest::artefact(QStringLiteral("names-%1-%2-%3")
                                                 .arg(QLatin1String(a.screen), QLatin1String(a.command))
                                                 .arg(a.testBench ? QStringLiteral("bench") : QStringLiteral("alone"))));
        for (devicewindow::FormPlotter* form : forms_) {
            expectTracesShown(*form);
            expectNamesApart(*form);
            expectLabelsApart(*form);
        }
    }
}

}  // namespace
