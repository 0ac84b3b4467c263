// The channel choice, a full test's start, clock and end, and the test log.
#include "tests/manager/testbench/BenchFixture.h"

#include "manager/testbench/FormTest.h"
#include "manager/testbench/TestStepFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace benchtest {
namespace {

// The four boxes as ticked, then the expected channel count and the two boxes that the choice may
// change. Low and trigger must stay as they were ticked.
struct ChannelCase {
    bool high;
    bool low;
    bool acceler;
    bool trigger;
    int channels;
    bool highAfter;
    bool accelerAfter;
};

class ChannelChoiceTest : public BenchFixture, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(ChannelChoiceTest, CountsTheGroupsAndSetsTheMainToolsInOrder)
{
    const ChannelCase& c = GetParam();
    testbench::TestStepFrame& s = form().step();
    s.chHigh().setChecked(c.high);
    s.chLow().setChecked(c.low);
    s.chAcceler().setChecked(c.acceler);
    s.chTrigger().setChecked(c.trigger);
    // Drops the clicks made by the fixture's start and by ticking the boxes, so the list below
    // holds those of selectTestChannels alone.
    mainClicks_.clear();
    EXPECT_EQ(bench_.selectTestChannels(), c.channels);
    EXPECT_EQ(s.chHigh().isChecked(), c.highAfter);
    EXPECT_EQ(s.chAcceler().isChecked(), c.accelerAfter);
    // The four tools are clicked once each in this order in every case, also those that end up
    // released.
    EXPECT_EQ(mainClicks_, QStringList({QStringLiteral("ID_Low"), QStringLiteral("ID_Accelerometer"),
                               QStringLiteral("ID_Trigger"), QStringLiteral("ID_High")}));
    EXPECT_EQ(mainToolPressed(QStringLiteral("ID_High")), c.highAfter);
    EXPECT_EQ(mainToolPressed(QStringLiteral("ID_Low")), c.low);
    EXPECT_EQ(mainToolPressed(QStringLiteral("ID_Accelerometer")), c.accelerAfter);
    EXPECT_EQ(mainToolPressed(QStringLiteral("ID_Trigger")), c.trigger);
}

// High, low and accelerometer count three channels each and the trigger one. With all four ticked,
// high wins over the accelerometer: 3 + 3 + 1 = 7. With the trigger alone, high is switched on: 3
// + 1 = 4. Low with the accelerometer stays as it is: 3 + 3 = 6.
INSTANTIATE_TEST_SUITE_P(Groups, ChannelChoiceTest,
    ::testing::Values(ChannelCase{true, true, true, true, 7, true, false},
        ChannelCase{false, false, false, true, 4, true, false}, ChannelCase{true, false, false, false, 3, true, false},
        ChannelCase{false, true, true, false, 6, false, true}));

// Tests that start from an open generator and keep a record of the log lines added after it was
// opened.
class FullTestTest : public BenchFixture {
protected:
    void SetUp() override
    {
        openGenerator();
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(form().checkOpen().isChecked());
        // Collects the lines as they arrive, so one that is later cleared from the list still
        // counts. The texts keep their bracketed prefix, unlike those of logItems().
        QObject::connect(form().listTest().model(), &QAbstractItemModel::rowsInserted,
            [this](const QModelIndex&, int first, int) { added_.append(form().listTest().item(first)->text()); });
    }

    // Uses the shell's clock, the same context the bench works in, to build the date expected in
    // the log.
    QString today() { return context().clock().localNow().date().toString(QStringLiteral("dd/MM/yyyy")); }
    QPushButton& fullTest() { return form().checkFullTest(); }
    bool addedStartingWith(const QString& text) const
    {
        // Looks for the text anywhere in the item, because the prefix stands before it.
        return std::any_of(added_.begin(), added_.end(), [&](const QString& item) { return item.contains(text); });
    }
    // Moves TimerSecond's clock by one tick and waits for the tick.
    void tick()
    {
        // The count is read before the clock moves, and the wait is for exactly one more. The
        // timer follows timerClock_, so a tick does not take a real second.
        const std::int32_t before = bench_.elapsedSeconds;
        timerClock_.advance(std::chrono::seconds(1));
        ASSERT_TRUE(eventually([&] { return bench_.elapsedSeconds == before + 1; }));
    }

    QStringList added_;
};

TEST_F(FullTestTest, StartsAtTenHertzWithOneMinuteAndClearedResults)
{
    // An old result that the start must wipe; the check below expects 0 in the same place.
    bench_.results().slot(2).vpp[5] = 0.5f;
    fullTest().click();
    EXPECT_EQ(bench_.testPointIndex, 18);
    EXPECT_EQ(bench_.previousPointIndex, 18);
    EXPECT_EQ(form().step().comboDurate().currentText(), QStringLiteral(" 1'00''"));
    EXPECT_EQ(bench_.results().slot(2).vpp[5], 0.0f);
    EXPECT_TRUE(logItems().contains(QStringLiteral("Start full test [") + today() + QStringLiteral("]")));
    ASSERT_FALSE(bridge().testSteps.empty());
    EXPECT_EQ(bridge().testSteps.back().index, 18);
    EXPECT_EQ(bridge().testSteps.back().period, 60);
    EXPECT_TRUE(bridgeCalls({QStringLiteral("startPhaseTest")}).size() == 1);
    EXPECT_TRUE(form().step().singleTest().isChecked());
    EXPECT_FALSE(form().step().isEnabled());
    // The step frame is locked while the full test runs, but this button stays usable, since a
    // second click on it ends the test.
    EXPECT_TRUE(fullTest().isEnabled());
    EXPECT_EQ(window(0).memberCalls.filter(QStringLiteral("setSecondValue")).first(), QStringLiteral("setSecondValue(0,1)"));
    // The combo's entries begin at "1", so index 2 is "3".
    EXPECT_EQ(window(0).tools().tool(QStringLiteral("ID_Channels")).combo()->currentIndex(), 2);
}

TEST_F(FullTestTest, TimerSecondShowsTheElapsedTime)
{
    fullTest().click();
    for (int second = 0; second < 65; ++second)
        tick();
    EXPECT_EQ(form().step().timeFullTest().text(), QStringLiteral("[00.01.05]"));
    // Set by hand to save an hour of ticks: one more second makes 3725 = 1 * 3600 + 2 * 60 + 5,
    // shown as 01.02.05.
    bench_.elapsedSeconds = 3724;
    tick();
    EXPECT_EQ(form().step().timeFullTest().text(), QStringLiteral("[01.02.05]"));
}

TEST_F(FullTestTest, EndingWithSaveOnDiskReleasesItThenSavesTheSpectrum)
{
    fullTest().click();
    harness_.main().tool(QStringLiteral("ID_SaveOnHardDisk")).setPressed(true);
    // Starts as true, so the check below passes only if the hook ran during saveSpectrum and found
    // the tool already released.
    bool pressedWhenSaved = true;
    bridge().during[QStringLiteral("saveSpectrum")] = [&] { pressedWhenSaved = mainToolPressed(QStringLiteral("ID_SaveOnHardDisk")); };
    fullTest().click();
    EXPECT_EQ(bridgeCalls({QStringLiteral("saveSpectrum")}).size(), 1);
    EXPECT_FALSE(pressedWhenSaved);
    EXPECT_TRUE(logItems().contains(QStringLiteral("End full test. [") + today() + QStringLiteral("]")));
    EXPECT_TRUE(logItems().contains(QStringLiteral("End test:10 Hz.")));
    EXPECT_FALSE(form().step().singleTest().isChecked());
    EXPECT_TRUE(form().step().isEnabled());
}

TEST_F(FullTestTest, EndingWithoutSaveOnDiskSavesNothing)
{
    fullTest().click();
    fullTest().click();
    EXPECT_TRUE(bridgeCalls({QStringLiteral("saveSpectrum")}).isEmpty());
}

// An ordinary end writes "End test:" to the log. A step stopped by the full test's start must not,
// so only lines added after this clear are searched.
TEST_F(FullTestTest, StartingWhileAStepRunsStopsItSilently)
{
    form().step().singleTest().click();
    ASSERT_TRUE(form().step().singleTest().isChecked());
    added_.clear();
    fullTest().click();
    EXPECT_FALSE(addedStartingWith(QStringLiteral("End test:")));
    EXPECT_TRUE(addedStartingWith(QStringLiteral("Start full test")));
}

TEST_F(FullTestTest, ATestErrorFromTheBridgeEndsTheFullTest)
{
    fullTest().click();
    // Checked first, so that finding the tool released afterwards shows that ending the test
    // released it.
    ASSERT_TRUE(mainToolPressed(QStringLiteral("ID_Acquire")));
    // Called directly in place of a click; the end must still be logged as it is when the operator
    // ends the test.
    bench_.untickFullTest();
    EXPECT_FALSE(fullTest().isChecked());
    for (const char* key : {"ID_Acquire", "ID_MeanViewTraces", "ID_Filter", "ID_ViewTraces"})
        EXPECT_FALSE(mainToolPressed(QString::fromLatin1(key))) << key;
    EXPECT_TRUE(logItems().contains(QStringLiteral("End full test. [") + today() + QStringLiteral("]")));
}

using TestLogTest = BenchFixture;

// A result's numbers stay together: every line is one row, whatever its length.
TEST_F(TestLogTest, EveryLineIsOneRowAndTheToolTipKeepsIt)
{
    // Lengths of 44, 45 and 51 characters, then a result line. The third has a double space inside
    // and a blank at its end, and both must survive because the texts are compared exactly.
    const QString texts[] = {
        QString(44, u'a'),
        QString(45, u'b'),
        QString(44, u'c') + QStringLiteral("  ") + QStringLiteral("tail "),
        QStringLiteral("Result: 12 means, Vpp 0.00331 0.00329 6.94e-08."),
    };
    // The list is emptied for each text, so a count of 1 means that this text alone made one row.
    // The row carries the bracketed prefix, the tool tip only the text.
    for (const QString& text : texts) {
        form().listTest().clear();
        bench_.addTestLine(text);
        EXPECT_EQ(logItems(), QStringList{text});
        ASSERT_EQ(form().listTest().count(), 1);
        EXPECT_TRUE(form().listTest().item(0)->text().startsWith(u'['));
        EXPECT_EQ(form().listTest().toolTip(), text);
    }
}

TEST_F(TestLogTest, TheManagersProgramWritesTheLogToo)
{
    // The fixture started the bench under program id 9; the change comes after that and before the
    // line is added.
    context().globals().programId = 7;
    bench_.addTestLine(QStringLiteral("anything"));
    EXPECT_EQ(logItems(), QStringList{QStringLiteral("anything")});
}

TEST_F(TestLogTest, ClearListEmptiesLogAndStatus)
{
    openGenerator();
    // Gives the status bar a text, so that finding it empty afterwards is the work of the clear
    // button.
    harness_.main().statusBarInfo().setPanel1(QStringLiteral("busy"));
    form().commandClear().click();
    EXPECT_EQ(form().listTest().count(), 0);
    EXPECT_TRUE(statusText().isEmpty());
}

}  // namespace
}  // namespace benchtest
