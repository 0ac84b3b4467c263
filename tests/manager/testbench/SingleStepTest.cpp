// One test step on point 0: started and stopped by "Single Test", its failure, its refusal.
#include "tests/manager/testbench/BenchFixture.h"

#include "manager/testbench/FormTest.h"
#include "manager/testbench/TestStepFrame.h"
#include "manager/testbench/link/IoErrors.h"
#include "manager/testbench/plot/PictureTest.h"
#include "manager/testbench/plot/TestPlot.h"

#include <QComboBox>
#include <QPushButton>

#include <functional>

namespace benchtest {
namespace {

// The separator line the bench's log gets before each step's beginning.
const QString kDashes(40, u'-');

// Starts every test with the generator open and the records empty. The results are read straight
// after click(), because the step's start, its wait included, is over before the click returns.
class SingleStepTest : public BenchFixture {
protected:
    void SetUp() override
    {
        openGenerator();
        ASSERT_TRUE(form().checkOpen().isChecked());
        // Opening has already written to the line and may have touched the rest, so all records
        // are emptied here. The log is not, and its first entry stays "Open COM".
        line_->written.clear();
        bridge().calls.clear();
        window(0).memberCalls.clear();
        mainClicks_.clear();
    }

    QPushButton& single() { return form().step().singleTest(); }
    // Reads the painted colour near the left edge, which is yellow while a step runs.
    QRgb singleColour() { return single().grab().toImage().pixel(4, single().height() / 2); }
};

TEST_F(SingleStepTest, TickingStartsTheStepOnTheSelectedPoint)
{
    single().click();
    EXPECT_TRUE(mainToolPressed(QStringLiteral("ID_Acquire")));
    EXPECT_TRUE(window(0).memberCalls.contains(QStringLiteral("setGainValue(0,50000,50000)")));
    const testbench::PictureTest::LineItem& marker = form().picture().marker();
    EXPECT_TRUE(marker.visible);
    EXPECT_EQ(marker.twips.x1(), form().plot().geometry().pointX(0));
    EXPECT_EQ(single().text(), QStringLiteral("Stop Test"));
    EXPECT_EQ(singleColour(), qRgb(255, 255, 0));
    // Skips "Open COM", the entry left over from SetUp.
    EXPECT_EQ(logItems().mid(1),
        QStringList({kDashes, QStringLiteral("Begin test:0.1 Hz, with timeout:540s.")}));
    // From the opening's 0.1 Hz to point 0 the frequency does not fall, so the offset is sent
    // before the amplitude, as on the way up.
    EXPECT_EQ(line_->written, QByteArrayList({"VOLTage:OFFSet 4", "VOLTage 8", "FREQuency 0.1"}));
}

TEST_F(SingleStepTest, AfterTheWaitArmsTheBridgeAndPressesTheViewTools)
{
    single().click();
    // The view is switched off and the test's values are handed over before the start. The 0.1 and
    // the 540 match the frequency and the timeout in the log's begin line.
    EXPECT_EQ(bridgeCalls({QStringLiteral("setEnabledView"), QStringLiteral("setTest"), QStringLiteral("setStartTest")}),
        QStringList({QStringLiteral("setEnabledView(0)"), QStringLiteral("setTest(0, 0.1, 0.2, 1280, 0.25, 540, 1)"), QStringLiteral("setStartTest(1)")}));
    // The order matters for the end of the step, which releases the tools in reverse.
    EXPECT_EQ(mainClicks_, QStringList({QStringLiteral("ID_Acquire"), QStringLiteral("ID_MeanViewTraces"),
                               QStringLiteral("ID_Filter"), QStringLiteral("ID_ViewTraces")}));
    for (const char* key : {"ID_Acquire", "ID_MeanViewTraces", "ID_Filter", "ID_ViewTraces"})
        EXPECT_TRUE(mainToolPressed(QString::fromLatin1(key))) << key;
}

TEST_F(SingleStepTest, ViewToolsAlreadyPressedAreLeftAlone)
{
    // setPressed() does not count as a click, so these two tools are missing from the recorded
    // clicks unless the step presses them again.
    harness_.main().tool(QStringLiteral("ID_MeanViewTraces")).setPressed(true);
    harness_.main().tool(QStringLiteral("ID_Filter")).setPressed(true);
    single().click();
    EXPECT_EQ(mainClicks_, QStringList({QStringLiteral("ID_Acquire"), QStringLiteral("ID_ViewTraces")}));
}

TEST_F(SingleStepTest, ProgrammingFailureStopsTheStepButStillPressesViewTraces)
{
    line_->writeError = testbench::ioerrors::timeout();
    single().click();
    const QString error = QStringLiteral("Error: -1073807339 - VI_ERROR_TMO: A timeout occurred");
    EXPECT_TRUE(logItems().contains(error));
    EXPECT_TRUE(logItems().contains(QStringLiteral("End test:0.1 Hz.")));
    EXPECT_FALSE(single().isChecked());
    EXPECT_EQ(single().text(), QStringLiteral("Single Test"));
    // The step ends before the bridge is given its values: setTest is missing, and the one start
    // call is the stop with 0.
    EXPECT_EQ(bridgeCalls({QStringLiteral("setStartTest"), QStringLiteral("setTest")}),
        QStringList{QStringLiteral("setStartTest(0)")});
    EXPECT_EQ(mainClicks_.last(), QStringLiteral("ID_ViewTraces"));
    EXPECT_TRUE(statusText().isEmpty()) << "the press of ID_ViewTraces empties the panel";
}

TEST_F(SingleStepTest, StopWithErrorShowsTheTextInLogAndStatus)
{
    // Called with no step running, so no press of a view tool follows and the status panel keeps
    // the text.
    form().stopWithError(QStringLiteral("Error: 1 - broken"));
    EXPECT_EQ(statusText(), QStringLiteral("Error: 1 - broken"));
    EXPECT_EQ(logItems().last(), QStringLiteral("Error: 1 - broken"));
}

TEST_F(SingleStepTest, UntickingStopsTheBridgeTimerAndLogsTheEnd)
{
    single().click();
    // Drops the calls made by the start, so the one call left comes from the stop.
    bridge().calls.clear();
    single().click();
    EXPECT_EQ(bridgeCalls({QStringLiteral("setStartTest")}), QStringList{QStringLiteral("setStartTest(0)")});
    // No mean has come from the bridge in this short run, so the result line says so.
    EXPECT_EQ(logItems().mid(logItems().size() - 2),
        QStringList({QStringLiteral("End test:0.1 Hz."), QStringLiteral("Result: no mean.")}));
    EXPECT_EQ(single().text(), QStringLiteral("Single Test"));
    EXPECT_NE(singleColour(), qRgb(255, 255, 0));
}

TEST_F(SingleStepTest, TheEndReleasesTheToolsTheStepPressedAndNoOther)
{
    // ID_Filter is left out on purpose: the step finds it already pressed and therefore does not
    // own it.
    const QStringList stepTools{QStringLiteral("ID_Acquire"), QStringLiteral("ID_MeanViewTraces"),
        QStringLiteral("ID_ViewTraces")};
    // The operator's own press of a tool the step also wants stays after the step.
    harness_.main().tool(QStringLiteral("ID_Filter")).setPressed(true);
    single().click();
    for (const QString& key : stepTools)
        ASSERT_TRUE(mainToolPressed(key)) << key.toStdString();
    mainClicks_.clear();
    single().click();
    for (const QString& key : stepTools)
        EXPECT_FALSE(mainToolPressed(key)) << key.toStdString();
    EXPECT_TRUE(mainToolPressed(QStringLiteral("ID_Filter")));
    // The reverse of the order in which the step pressed them, without ID_Filter.
    EXPECT_EQ(mainClicks_, QStringList({QStringLiteral("ID_ViewTraces"), QStringLiteral("ID_MeanViewTraces"),
                               QStringLiteral("ID_Acquire")}));
    // Closing the generator after the step finds nothing more to release.
    mainClicks_.clear();
    // Closing ends a running step as well. Here the step has already given its tools back, so a
    // second release would show as extra clicks.
    form().checkOpen().click();
    EXPECT_TRUE(mainClicks_.isEmpty());
}

TEST_F(SingleStepTest, BeginTestShowsTheDefaultDurationWhileTheBridgeGetsTheSelectedOne)
{
    // The first entry of the duration box stands for 30, which reaches the bridge as the period,
    // while the begin line goes on showing 540.
    form().step().comboDurate().setCurrentIndex(0);
    single().click();
    EXPECT_TRUE(logItems().contains(QStringLiteral("Begin test:0.1 Hz, with timeout:540s.")));
    ASSERT_EQ(bridge().testSteps.size(), 1u);
    EXPECT_EQ(bridge().testSteps.front().period, 30);
}

// The manager's own program writes them as well as the test station.
TEST_F(SingleStepTest, TheStepsBeginAndEndGoToTheBenchsLogAndTheProgramsLog)
{
    context().globals().programId = 7;
    single().click();
    EXPECT_EQ(logItems().mid(logItems().size() - 2),
        QStringList({kDashes, QStringLiteral("Begin test:0.1 Hz, with timeout:540s.")}));
    single().click();
    EXPECT_EQ(logItems().mid(logItems().size() - 2),
        QStringList({QStringLiteral("End test:0.1 Hz."), QStringLiteral("Result: no mean.")}));
    // The program's log differs from the bench's: it has no dashes, adds the 8 Vpp, and puts the
    // end, the result and the reason into one line.
    EXPECT_EQ(programLogLines(QStringLiteral("Test bench: ")),
        QStringList({QStringLiteral("Test bench: Begin test:0.1 Hz, 8 Vpp, with timeout:540s."),
            QStringLiteral("Test bench: End test:0.1 Hz. Result: no mean. Stopped by the operator.")}));
}

TEST_F(SingleStepTest, TheProgramsLogSaysWhyTheStepEnded)
{
    // One way of ending a running step, with the reason the program's log must give for it.
    struct Case {
        const char* name;
        std::function<void()> stop;
        QString why;
    };
    // All cases share one form, so each must leave it ready for the next start. Closing the
    // generator comes last because no step could begin after it without opening again.
    const Case cases[] = {
        {"operator", [this] { single().click(); }, QStringLiteral("Stopped by the operator.")},
        {"programming failed",
            [this] {
                line_->writeError = testbench::ioerrors::timeout();
                form().step().a33120().click();
                // Removes the failure again, otherwise the next case's step would fail while it
                // starts.
                line_->writeError = {};
            },
            QStringLiteral("Error: -1073807339 - VI_ERROR_TMO: A timeout occurred")},
        {"generator closed", [this] { form().checkOpen().click(); }, QStringLiteral("The generator was closed.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        single().click();
        // Makes sure a step is running, so that the end found below was caused by stop() and by
        // nothing earlier.
        ASSERT_TRUE(single().isChecked());
        c.stop();
        EXPECT_FALSE(single().isChecked());
        // The newest matching line is taken, since every case adds an end line to the same log.
        EXPECT_EQ(lastProgramLogLine(QStringLiteral("Test bench: End test:")),
            QStringLiteral("Test bench: End test:0.1 Hz. Result: no mean. ") + c.why);
    }
}

// The states in which a step must not begin. They are set after the generator was opened, so the
// generator is not the reason for the refusal.
enum class Unready { NoCurrentWindow, WindowZeroFree, NoChannels, NotAcquiring };

class RefusedStepTest : public SingleStepTest, public ::testing::WithParamInterface<Unready> {
protected:
    // Called before the click under test. Each case spoils one condition and leaves the others as
    // SetUp made them.
    void makeUnready()
    {
        switch (GetParam()) {
        case Unready::NoCurrentWindow:
            context().globals().currentWindowIndex = -1;
            break;
        case Unready::WindowZeroFree:
            // A free window has no plot either, so both fields change together.
            window(0).members().binding = shell::BindingState::Free;
            window(0).members().indexPlot = -1;
            break;
        case Unready::NoChannels:
            window(0).channelCount = 0;
            break;
        case Unready::NotAcquiring:
            window(0).engine.isAcquiring = false;
            break;
        }
    }

    void expectRefused()
    {
        // Only a window that is open but not acquiring is named in the message; the other three
        // states share one text.
        const QString why = GetParam() == Unready::NotAcquiring
            ? QStringLiteral("Test not started: QM3/1001 is not acquiring.")
            : QStringLiteral("Device not open.");
        EXPECT_EQ(statusText(), why);
        EXPECT_EQ(logItems().last(), why);
        EXPECT_EQ(lastProgramLogLine(QStringLiteral("Test bench: ")), QStringLiteral("Test bench: ") + why);
        for (const char* key : {"ID_Acquire", "ID_MeanViewTraces", "ID_Filter", "ID_ViewTraces"})
            EXPECT_FALSE(mainToolPressed(QString::fromLatin1(key))) << key;
        // The refusal comes before any effect. SetUp emptied these records, so a single line to
        // the generator or one call to the bridge would be the step's own.
        EXPECT_TRUE(line_->written.isEmpty());
        EXPECT_TRUE(bridgeCalls({QStringLiteral("setEnabledView"), QStringLiteral("setTest"), QStringLiteral("setStartTest"),
                                    QStringLiteral("startPhaseTest")})
                        .isEmpty());
    }
};

TEST_P(RefusedStepTest, SingleStep)
{
    makeUnready();
    single().click();
    expectRefused();
    // The click checks the button first, so the refusal has to uncheck it again.
    EXPECT_FALSE(single().isChecked());
}

TEST_P(RefusedStepTest, ResetMean)
{
    makeUnready();
    form().step().resetMean().click();
    expectRefused();
}

TEST_P(RefusedStepTest, FullTest)
{
    makeUnready();
    form().checkFullTest().click();
    expectRefused();
    EXPECT_FALSE(form().checkFullTest().isChecked());
    // The step's frame must stay usable after a refused full test, or the operator could not start
    // a single step.
    EXPECT_TRUE(form().step().isEnabled());
}

// Four states for three tests make twelve runs, and each begins with the SetUp of SingleStepTest.
INSTANTIATE_TEST_SUITE_P(Unready, RefusedStepTest,
    ::testing::Values(Unready::NoCurrentWindow, Unready::WindowZeroFree, Unready::NoChannels, Unready::NotAcquiring));

}  // namespace
}  // namespace benchtest
