// The test bench as a person uses it: the program started offscreen on one simulated instrument
// whose window the last run left open, the stand-in generator on a pseudo-terminal as port 3.
#include "tests/manager/e2e/ProgramTestSupport.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/testbench/FormTest.h"
#include "manager/testbench/ModuleTest.h"
#include "manager/testbench/TestStepFrame.h"
#include "manager/testbench/plot/PictureTest.h"
#include "manager/testbench/plot/PlotGeometry.h"
#include "manager/testbench/plot/TestPlot.h"
#include "manager/shell/windows/Twips.h"
#include "platform/serial/SerialPorts.h"
#include "standin/serial/FunctionGenerator.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>

#include <algorithm>
#include <array>

#include <string>
#include <vector>

namespace {

// No acquiring line is given here, and the operator's test relies on that: its first step has to
// find the instrument idle.
const char kBenchInstrument[] = "nodes = 1\n"
                                "node.0.model = 192\n"
                                "node.0.serial = SIM0001\n";
// Acquiring from the start, with the generator's 10 Hz on channel 0 (NORTH) as the instrument
// under test would sample it, and weaker on EAST and UP, whose results lie below the plot's
// first three decades as a quiet instrument's do.
const char kSineInstrument[] = "nodes = 1\n"
                               "node.0.model = 192\n"
                               "node.0.serial = SIM0001\n"
                               "node.0.acquiring = 1\n"
                               "node.0.sine = 0 10 5000\n"
                               "node.0.sine = 1 10 300\n"
                               "node.0.sine = 2 10 150\n";
// The coefficient of a velocity channel of model 192: metres a second per count.
constexpr double kVelocityPerCount = 4.36872e-08;
// Counts peak to peak of each channel's sine, sampled 128 times a second.
constexpr std::array<double, 3> kCountsPeakToPeak{10000, 600, 300};
// The position of 10 Hz in the frequency list. The same index selects the entry in the combo box,
// the column of the plot and the element of a slot's results, so the three must stay in step.
constexpr int kTenHertz = 18;
constexpr int kBenchGeneratorPort = 3;
// What the generator receives when the port is opened, in order and with the line ends. Tests
// compare the whole list, so one command more, fewer or elsewhere fails them.
const std::vector<std::string> kBenchOpening{"syst:error?\n", "*IDN?\n", "*RST\n", "FREQuency 0.1\n",
    "Output:Load INFinity\n", "FUNCtion SINusoid\n", "VOLTage:UNIT VPP\n", "VOLTage:OFFSet 0.0\n", "VOLTage 0.5\n"};

// Whether a pixel within one of at differs between the two pictures.
bool changedAround(const QImage& before, const QImage& after, QPoint at)
{
    // The margin of one pixel allows for rounding when twips become pixels. Only the bounds of
    // before are checked, so both pictures must have the same size.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (before.valid(p) && before.pixel(p) != after.pixel(p))
                return true;
        }
    }
    return false;
}

// Whether a pixel within three of at has the colour.
bool colourAround(const QImage& image, QPoint at, QRgb colour)
{
    // A square of seven by seven pixels is searched for an exact match, alpha included, so a pixel
    // blended with its background does not count.
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (image.valid(p) && image.pixel(p) == colour)
                return true;
        }
    }
    return false;
}

// Renders the button and reads one pixel, four in from the left edge at half height, so the colour
// comes from what is painted and not from a property.
QRgb benchFace(QPushButton& button)
{
    return button.grab().toImage().pixel(4, button.height() / 2);
}

class TestBenchEndToEndTest : public e2etest::ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        e2etest::ProgramFixture::SetUpTestSuite();
        useInstruments(kBenchInstrument);
    }

    // The generator's terminal becomes port 3 in the process-wide table before the program starts,
    // so the port is there whenever the bench looks for it. The shortened pauses keep each
    // exchange with the generator brief.
    void SetUp() override
    {
        ASSERT_TRUE(generator_.terminal().isReady());
        generator_.terminal().mapToPort(platform::SerialPorts::process(), kBenchGeneratorPort);
        shell::ShellTiming timing = e2etest::shortTiming();
        timing.benchStepWait = std::chrono::milliseconds(200);
        timing.benchCommandPause = std::chrono::milliseconds(5);
        timing.benchSettlePause = std::chrono::milliseconds(5);
        startWithWindowOpen(QStringLiteral("SIM0001"), timing);
    }

    testbench::FormTest& bench() { return program_->wiring().testBench().form(); }
    std::int16_t currentWindow() { return context().globals().currentWindowIndex; }
    // Waits until everything received so far equals lines. It returns at the first match and does
    // not see what comes later, so a test keeps one growing list and compares it again after the
    // next action.
    bool generatorGot(const std::vector<std::string>& lines)
    {
        return QTest::qWaitFor([&] { return generator_.lines() == lines; }, e2etest::kGenerousMs);
    }
    bool toolPressed(const char* key) { return main().tool(QString::fromLatin1(key)).isPressed(); }
    // Whether a line of the program's log holds text.
    bool programLogHas(const QString& text)
    {
        // The log is searched from its beginning, so a line left by an earlier step of the same
        // test matches as well.
        const QStringList& lines = context().log().lines();
        return std::any_of(lines.cbegin(), lines.cend(), [&](const QString& line) { return line.contains(text); });
    }
    // Whether an item of the bench's log, after its time, begins with text.
    bool benchLogHas(const QString& text)
    {
        const QListWidget& list = bench().listTest();
        for (int i = 0; i < list.count(); ++i) {
            // Everything after the first "] " is compared: "[10:15:00] Result: 1" gives "Result:
            // 1". An item without that mark gives an empty string and does not match.
            if (list.item(i)->text().section(QStringLiteral("] "), 1).startsWith(text))
                return true;
        }
        return false;
    }
    // Clicks the title bar as a person would to bring a window forward, without touching a control
    // inside it.
    void clickTitle(QMdiSubWindow& sub)
    {
        QTest::mouseClick(&sub, Qt::LeftButton, Qt::NoModifier, e2etest::titleBarPart(sub, QStyle::SC_TitleBarLabel).center());
    }

    // Device window 0 current and the bench shown, its generator opened on port 3.
    devicewindow::FormPlotter& openBench()
    {
        devicewindow::FormPlotter* window = nullptr;
        // The assignment inside the condition keeps the window that ended the wait, so it need not
        // be looked up again.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return (window = e2etest::deviceWindowOf(main(), QStringLiteral("SIM0001"))) != nullptr; },
            e2etest::kGenerousMs));
        clickTitle(window->subWindow());
        EXPECT_TRUE(QTest::qWaitFor([&] { return currentWindow() == 0; }, e2etest::kGenerousMs));
        action("ID_Test").trigger();
        testbench::FormTest& form = bench();
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.isVisible(); }, e2etest::kGenerousMs));
        form.comboCOM().setCurrentIndex(form.comboCOM().findText(QStringLiteral("3")));
        QTest::mouseClick(&form.checkOpen(), Qt::LeftButton);
        EXPECT_TRUE(generatorGot(kBenchOpening));
        return *window;
    }

    standin::FunctionGenerator generator_;
};

// Same fixture, other instrument. Its suite setup calls ProgramFixture's directly, passing over
// the parent's, so that only the acquiring instrument is set up.
class TestBenchStepEndToEndTest : public TestBenchEndToEndTest {
protected:
    static void SetUpTestSuite()
    {
        e2etest::ProgramFixture::SetUpTestSuite();
        useInstruments(kSineInstrument);
    }
};

TEST_F(TestBenchEndToEndTest, OperatorOpensTheGeneratorAndRunsAStep)
{
    devicewindow::FormPlotter* window = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (window = e2etest::deviceWindowOf(main(), QStringLiteral("SIM0001"))) != nullptr; },
        e2etest::kGenerousMs));
    clickTitle(window->subWindow());
    ASSERT_TRUE(QTest::qWaitFor([&] { return currentWindow() == 0; }, e2etest::kGenerousMs));

    action("ID_Test").trigger();
    testbench::FormTest& form = bench();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.isVisible(); }, e2etest::kGenerousMs));
    clickTitle(form.subWindow());
    EXPECT_EQ(currentWindow(), 0) << "the bench is no device window";

    form.comboCOM().setCurrentIndex(form.comboCOM().findText(QStringLiteral("3")));
    QTest::mouseClick(&form.checkOpen(), Qt::LeftButton);
    ASSERT_TRUE(generatorGot(kBenchOpening));
    EXPECT_EQ(form.checkOpen().text(), QStringLiteral("Close COM"));
    EXPECT_EQ(benchFace(form.checkOpen()), qRgb(0, 255, 0));
    e2etest::saveGrab(form.subWindow(), QStringLiteral("bench-open"));

    testbench::TestStepFrame& step = form.step();
    step.comboFreq().setCurrentIndex(step.comboFreq().findText(QStringLiteral("0.5 Hz")));
    QTest::mouseClick(&step.a33120(), Qt::LeftButton);
    // The list grows with each action that sends something. Here the nine opening commands are
    // followed by the three for 0.5 Hz at 2 Vpp.
    std::vector<std::string> sent = kBenchOpening;
    sent.insert(sent.end(), {"VOLTage:OFFSet 2\n", "VOLTage 2\n", "FREQuency 0.5\n"});
    ASSERT_TRUE(generatorGot(sent));
    e2etest::saveGrab(form.subWindow(), QStringLiteral("bench-programmed"));

    // With the instrument idle the step has nothing to measure: it is refused, and says why.
    QTest::mouseClick(&step.singleTest(), Qt::LeftButton);
    // One sentence has to arrive in three places: the status bar, the bench's log, and the
    // program's log behind its prefix. The button must also come back up, and no tool may stay
    // pressed from the refused attempt.
    const QString idle = QStringLiteral("Test not started: SIM0001 is not acquiring.");
    EXPECT_FALSE(step.singleTest().isChecked());
    EXPECT_EQ(main().statusBarInfo().panel1(), idle);
    EXPECT_TRUE(benchLogHas(idle));
    EXPECT_TRUE(programLogHas(QStringLiteral("Test bench: ") + idle));
    for (const char* key : {"ID_Acquire", "ID_MeanViewTraces", "ID_Filter", "ID_ViewTraces"})
        EXPECT_FALSE(toolPressed(key)) << key;

    e2etest::clickTool(*window, "ID_Acquire");
    // The click only asks for acquisition. The step may be started once the engine reports it, or
    // it would be refused again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->engine().acquiring(); }, e2etest::kGenerousMs));
    QTest::mouseClick(&step.singleTest(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return toolPressed("ID_Acquire") && toolPressed("ID_MeanViewTraces") && toolPressed("ID_Filter")
                && toolPressed("ID_ViewTraces");
        },
        e2etest::kGenerousMs));
    EXPECT_TRUE(programLogHas(QStringLiteral("Test bench: Begin test:0.5 Hz, 2 Vpp, with timeout:300s.")));
    EXPECT_EQ(step.singleTest().text(), QStringLiteral("Stop Test"));
    EXPECT_EQ(benchFace(step.singleTest()), qRgb(255, 255, 0));
    const QImage plot = form.picture().grab().toImage();
    // The plot's geometry is in twips and the grabbed picture in pixels, so the column is
    // converted first. The sample lies two pixels to the right of it, at half height.
    const int markerX = shell::twipsToPixels(form.plot().geometry().pointX(4));
    EXPECT_EQ(plot.pixel(markerX + 2, plot.height() / 2), qRgb(0, 255, 0));
    e2etest::saveGrab(form.subWindow(), QStringLiteral("bench-step"));

    // The same button stops a running step. Its caption, its colour and the four tools must all
    // return to their state before the step.
    QTest::mouseClick(&step.singleTest(), Qt::LeftButton);
    EXPECT_EQ(step.singleTest().text(), QStringLiteral("Single Test"));
    EXPECT_NE(benchFace(step.singleTest()), qRgb(255, 255, 0));
    // Only the text up to the result is checked, since a step stopped this early has no value
    // worth fixing in a test.
    EXPECT_TRUE(programLogHas(QStringLiteral("Test bench: End test:0.5 Hz. Result: ")));
    for (const char* key : {"ID_Acquire", "ID_MeanViewTraces", "ID_Filter", "ID_ViewTraces"})
        EXPECT_FALSE(toolPressed(key)) << key << " stays pressed after the step";
    // The step sends the same three commands although they were already set by hand, which makes 9
    // + 3 + 3 = 15. Had the refused step sent them too, there would be 18 and the comparison would
    // fail.
    sent.insert(sent.end(), {"VOLTage:OFFSet 2\n", "VOLTage 2\n", "FREQuency 0.5\n"});
    ASSERT_TRUE(generatorGot(sent)) << "the step programmed the generator";

    QTest::mouseClick(&form.checkOpen(), Qt::LeftButton);
    EXPECT_EQ(form.checkOpen().text(), QStringLiteral("Open COM"));
    // The closing is observed from the generator's side. The list is then compared once more, to
    // show that closing the port sends no command.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !generator_.terminal().isOpen(); }, e2etest::kGenerousMs));
    EXPECT_EQ(generator_.lines(), sent);
    e2etest::saveGrab(form.subWindow(), QStringLiteral("bench-closed"));

    e2etest::clickCloseBox(window->subWindow());
    // With its only device window closed the program has no current one, which the index shows as
    // -1.
    EXPECT_TRUE(QTest::qWaitFor([&] { return currentWindow() == -1; }, e2etest::kGenerousMs));
}

TEST_F(TestBenchStepEndToEndTest, ASingleStepOnTheAcquiringInstrumentDrawsItsPoint)
{
    devicewindow::FormPlotter& window = openBench();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.engine().acquiring(); }, e2etest::kGenerousMs));
    testbench::FormTest& form = bench();
    testbench::TestStepFrame& step = form.step();
    step.comboFreq().setCurrentIndex(kTenHertz);
    const testbench::PlotGeometry& geometry = form.plot().geometry();
    // Only x is used from this point. The height depends on the result and is worked out after the
    // measurement.
    const QPoint point(shell::twipsToPixels(geometry.pointX(kTenHertz)), 0);

    QTest::mouseClick(&step.singleTest(), Qt::LeftButton);
    ASSERT_EQ(step.singleTest().text(), QStringLiteral("Stop Test"));
    // Taken with the step already started, so what the start itself draws is in the picture and a
    // later difference comes from the measurement.
    const QImage before = form.picture().grab().toImage();
    // The clock moves first, then the means come with the instrument's pages.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !step.numMean().text().endsWith(QStringLiteral("[00.00.00]")); },
        e2etest::kGenerousMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_->wiring().testBench().stepProgress().means() >= 2; },
        e2etest::kGenerousMs));
    testbench::ModuleTest& module = program_->wiring().testBench();
    const float vpp = module.results().slot(0).vpp[kTenHertz];
    // Metres a second peak to peak per volt peak to peak of the generator, 1 Vpp at 10 Hz.
    for (std::size_t slot = 0; slot < kCountsPeakToPeak.size(); ++slot) {
        // The sine's amplitude of 5000 counts is 10000 peak to peak, and 10000 * 4.36872e-08 is
        // about 4.37e-04 for slot 0. Slots 1 and 2 expect about 2.62e-05 and 1.31e-05. At 1 Vpp
        // the division by the generator's voltage changes nothing, and each may be off by one per
        // cent of its own value.
        EXPECT_NEAR(module.results().slot(static_cast<int>(slot)).vpp[kTenHertz],
            kCountsPeakToPeak[slot] * kVelocityPerCount, 0.01 * kCountsPeakToPeak[slot] * kVelocityPerCount)
            << "slot " << slot;
    }
    EXPECT_TRUE(step.numMean().text().startsWith(QString::fromUtf8("N° of mean: ")));
    EXPECT_FALSE(step.numMean().text().startsWith(QString::fromUtf8("N° of mean: 0 ")));
    const QImage after = form.picture().grab().toImage();
    e2etest::saveGrab(form.subWindow(), QStringLiteral("bench-step-point"));
    // valueToY() measures upwards from the plot's bottom while pixel rows count downwards, so it
    // is subtracted. The subtraction is done in twips and the conversion comes last, so rounding
    // happens once.
    const QPoint result(point.x(), shell::twipsToPixels(geometry.bottom() - geometry.valueToY(vpp)));
    // The curve of NORTH reaches the point; the plot above it stays as it was.
    EXPECT_TRUE(changedAround(before, after, result));
    // A sixth of the way up is well clear of the one pixel allowed around the point: with a bottom
    // at 300 pixels it is 50 pixels higher.
    const QPoint above(result.x(), result.y() - shell::twipsToPixels(geometry.bottom()) / 6);
    EXPECT_EQ(after.pixel(above), before.pixel(above));
    // Every channel's mark shows in its kind's colour, each at its own height.
    const QImage shown = form.picture().composed();
    // The loop reads the composed picture. It takes each expected height from the measured value,
    // so it checks the drawing apart from the accuracy tested above.
    for (int slot = 0; slot < 3; ++slot) {
        const float value = module.results().slot(slot).vpp[kTenHertz];
        const QPoint mark(point.x(), shell::twipsToPixels(geometry.bottom() - geometry.valueToY(value)));
        EXPECT_TRUE(colourAround(shown, mark, module.traceColour(module.kindAt(slot)).rgb())) << "slot " << slot;
    }
    EXPECT_EQ(window.engine().acquiring(), true) << "the step leaves the instrument acquiring";

    // Stopping has to release the tools and end the progress, and both logs must then hold the
    // result. The begin line also shows that choosing 10 Hz brought 1 Vpp and 60 s, against 2 Vpp
    // and 300 s at 0.5 Hz.
    QTest::mouseClick(&step.singleTest(), Qt::LeftButton);
    for (const char* key : {"ID_Acquire", "ID_MeanViewTraces", "ID_Filter", "ID_ViewTraces"})
        EXPECT_FALSE(toolPressed(key)) << key;
    EXPECT_FALSE(program_->wiring().testBench().stepProgress().isRunning());
    EXPECT_TRUE(programLogHas(QStringLiteral("Test bench: Begin test:10 Hz, 1 Vpp, with timeout:60s.")));
    EXPECT_TRUE(programLogHas(QStringLiteral("Test bench: End test:10 Hz. Result: ")));
    EXPECT_TRUE(benchLogHas(QStringLiteral("Result: ")));
}

}  // namespace
