// The test bench as a person uses it: the program started offscreen on one simulated instrument
// whose window the last run left open, the stand-in generator on a pseudo-terminal as port 3.
#include "tests/manager/e2e/ProgramTestSupport.h"

#include "manager/testbench/FormTest.h"
#include "manager/testbench/ModuleTest.h"
#include "manager/testbench/TestStepFrame.h"
#include "manager/testbench/plot/PictureTest.h"
#include "manager/testbench/plot/TestPlot.h"
#include "platform/serial/SerialPorts.h"
#include "standin/serial/FunctionGenerator.h"

#include <QComboBox>

#include <string>
#include <vector>

namespace {

const char kBenchInstrument[] = "nodes = 1\n"
                                "node.0.model = 192\n"
                                "node.0.serial = SIM0001\n";
constexpr int kBenchGeneratorPort = 3;
constexpr int kBenchDeadlineMs = static_cast<int>(std::chrono::milliseconds(e2etest::kGenerous).count());
const std::vector<std::string> kBenchOpening{"syst:error?\n", "*IDN?\n", "*RST\n", "FREQuency 0.1\n",
    "Output:Load INFinity\n", "FUNCtion SINusoid\n", "VOLTage:UNIT VPP\n", "VOLTage:OFFSet 0.0\n", "VOLTage 0.5\n"};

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
    bool generatorGot(const std::vector<std::string>& lines)
    {
        return QTest::qWaitFor([&] { return generator_.lines() == lines; }, kBenchDeadlineMs);
    }
    bool toolPressed(const char* key) { return main().tool(QString::fromLatin1(key)).isPressed(); }
    void clickTitle(QMdiSubWindow& sub)
    {
        QTest::mouseClick(&sub, Qt::LeftButton, Qt::NoModifier, e2etest::titleBarPart(sub, QStyle::SC_TitleBarLabel).center());
    }

    standin::FunctionGenerator generator_;
};

TEST_F(TestBenchEndToEndTest, OperatorOpensTheGeneratorAndRunsAStep)
{
    devicewindow::FormPlotter* window = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (window = e2etest::deviceWindowOf(main(), QStringLiteral("SIM0001"))) != nullptr; },
        kBenchDeadlineMs));
    clickTitle(window->subWindow());
    ASSERT_TRUE(QTest::qWaitFor([&] { return currentWindow() == 0; }, kBenchDeadlineMs));

    action("ID_Test").trigger();
    testbench::FormTest& form = bench();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.isVisible(); }, kBenchDeadlineMs));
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
    std::vector<std::string> sent = kBenchOpening;
    sent.insert(sent.end(), {"VOLTage:OFFSet 2\n", "VOLTage 2\n", "FREQuency 0.5\n"});
    ASSERT_TRUE(generatorGot(sent));
    e2etest::saveGrab(form.subWindow(), QStringLiteral("bench-programmed"));

    QTest::mouseClick(&step.singleTest(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return toolPressed("ID_Acquire") && toolPressed("ID_MeanViewTraces") && toolPressed("ID_Filter")
                && toolPressed("ID_ViewTraces");
        },
        kBenchDeadlineMs));
    EXPECT_EQ(step.singleTest().text(), QStringLiteral("Stop Test"));
    EXPECT_EQ(benchFace(step.singleTest()), qRgb(255, 255, 0));
    const QImage plot = form.picture().grab().toImage();
    const int markerX = shell::twipsToPixels(form.plot().geometry().pointX(4));
    EXPECT_EQ(plot.pixel(markerX + 2, plot.height() / 2), qRgb(0, 255, 0));
    e2etest::saveGrab(form.subWindow(), QStringLiteral("bench-step"));

    QTest::mouseClick(&step.singleTest(), Qt::LeftButton);
    EXPECT_EQ(step.singleTest().text(), QStringLiteral("Single Test"));
    EXPECT_NE(benchFace(step.singleTest()), qRgb(255, 255, 0));
    sent.insert(sent.end(), {"VOLTage:OFFSet 2\n", "VOLTage 2\n", "FREQuency 0.5\n"});
    ASSERT_TRUE(generatorGot(sent)) << "the step programmed the generator";

    QTest::mouseClick(&form.checkOpen(), Qt::LeftButton);
    EXPECT_EQ(form.checkOpen().text(), QStringLiteral("Open COM"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !generator_.terminal().isOpen(); }, kBenchDeadlineMs));
    EXPECT_EQ(generator_.lines(), sent);
    e2etest::saveGrab(form.subWindow(), QStringLiteral("bench-closed"));

    e2etest::clickCloseBox(window->subWindow());
    EXPECT_TRUE(QTest::qWaitFor([&] { return currentWindow() == -1; }, kBenchDeadlineMs));
}

}  // namespace
