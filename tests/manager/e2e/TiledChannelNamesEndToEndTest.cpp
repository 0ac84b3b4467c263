// Twelve instruments of twelve channels arranged by the main window's commands on an operator's
// screen, in the program as main starts it, offscreen: in every window the channel names must
// stand apart, each drawn whole where it is drawn at all.

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/program/ManagerProgram.h"
#include "manager/shell/windows/WindowManager.h"
#include "manager/testbench/FormTest.h"
#include "manager/testbench/ModuleTest.h"
#include "platform/OleColor.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/objects/labels/Label.h"
#include "plotter/widget/PlotterWidget.h"
#include "tests/manager/e2e/ProgramTestSupport.h"

#include <QMdiSubWindow>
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

// A drawn name: what the window shows of one channel's name.
struct DrawnName {
    std::int16_t trace;
    QRect rect;  // in the plotter's pixels
    QRgb colour;
};

class TiledChannelNamesEndToEndTest : public e2etest::ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        e2etest::ProgramFixture::SetUpTestSuite();
        useInstruments(twelveChannelInstruments());
    }

    void openWindows()
    {
        shell::WindowManager& windows = program_->wiring().windows();
        for (int i = 0; i < kTwelveInstruments; ++i) {
            const QString serial = e2etest::quietSerial(i);
            ASSERT_EQ(windows.openWindow(serial, false, true), 0) << serial.toStdString();
            devicewindow::FormPlotter* form = e2etest::deviceWindowOf(main(), serial);
            ASSERT_NE(form, nullptr);
            forms_.push_back(form);
        }
    }

    static bool drawingAllChannels(devicewindow::FormPlotter& form)
    {
        return form.engine().acquiring() && form.plotter().NumTraces() == kChannels && form.plotter().NumTracesVisible() > 1;
    }

    // The traces at their places and every name at the alpha its opacity asks for.
    static bool settled(devicewindow::FormPlotter& form)
    {
        const plotter::PlotterCore& plotter = form.plotter();
        if (plotter.animSteps() != 0)
            return false;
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

    void arrange(const Arrangement& a)
    {
        main().resize(a.size);
        program_->wiring().testBench().form().subWindow().setVisible(a.testBench);
        action(a.command).trigger();
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return std::all_of(forms_.begin(), forms_.end(), [](devicewindow::FormPlotter* form) { return settled(*form); }); },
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
// than an arrangement.
TEST_F(TiledChannelNamesEndToEndTest, NoChannelNameIsDrawnOverAnotherInAnyArrangement)
{
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    closeFirstRunBox();
    main().resize(1600, 1000);
    openWindows();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return std::all_of(forms_.begin(), forms_.end(), [](devicewindow::FormPlotter* form) { return drawingAllChannels(*form); }); },
        e2etest::kGenerousMs));

    std::vector<Arrangement> arrangements;
    for (const auto& [screen, size] : {std::pair{"1600x1000", QSize(1600, 1000)}, std::pair{"1280x800", QSize(1280, 800)}}) {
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
        for (devicewindow::FormPlotter* form : forms_)
            expectNamesApart(*form);
    }
}

}  // namespace
