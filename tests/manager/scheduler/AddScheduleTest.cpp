// "Add schedule" with the bridge's scheduler: what the operator sees of a new entry, of a start
// the bridge refuses or reports as expired, of a full table and of a failed save.

#include "manager/fleet/grid/Grid.h"
#include "manager/scheduler/ScheduleGrid.h"
#include "manager/scheduler/panel/AddPanel.h"
#include "tests/manager/scheduler/WindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

using scheduler::ScheduleGrid;
using scheduletest::WindowFixture;

class AddScheduleTest : public WindowFixture {
protected:
    QString status(int row) { return text(row, ScheduleGrid::kStatusColumn); }
    int setScheduleCalls() const { return static_cast<int>(bridge.namesOf({QStringLiteral("setSchedule")}).size()); }
};

TEST_F(AddScheduleTest, NowPlusAMinuteArmsAnEntryWhoseFirstStepComesDuringTheAdd)
{
    pinNow(QDateTime(QDate(2013, 12, 31), QTime(23, 59, 30)));
    panel().CommandNow.click();
    EXPECT_EQ(startBoxTexts(), (QStringList{QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("2014"),
                                   QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("30")}));
    chooseSerial(1);
    pressAdd();
    // The add's own wait has handled the step the bridge posted.
    ASSERT_EQ(grid().Rows(), 2);
    EXPECT_EQ(status(1), QStringLiteral("Ready to start..."));
    EXPECT_EQ(files(), QStringList{QStringLiteral("Schedule 2013-12-31 23.59.30.schedule")});
    EXPECT_TRUE(form().CommandDelete.isEnabled());
    EXPECT_TRUE(panel().CommandAddSchedule.isEnabled());
}

TEST_F(AddScheduleTest, PassedStartIsRefusedUnlessKept)
{
    chooseSerial(1);
    setStart(clock.localNow().addSecs(-3600));
    pressAdd();
    for (const QLineEdit* box : panel().startBoxes())
        EXPECT_TRUE(isRed(*box)) << box->objectName().toStdString();
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(grid().Rows(), 1);
    EXPECT_FALSE(form().CommandDelete.isEnabled());

    panel().CheckDeleteSchedule.setChecked(false);
    pressAdd();
    EXPECT_FALSE(isRed(panel().TextStartDay));
    ASSERT_EQ(grid().Rows(), 2);
    EXPECT_EQ(status(1), QStringLiteral("End schedule."));
    EXPECT_EQ(files().size(), 1);
}

TEST_F(AddScheduleTest, StartTooNearIsShownExpiredInRed)
{
    chooseSerial(1);
    setStart(clock.localNow().addSecs(10));
    pressAdd();
    ASSERT_EQ(grid().Rows(), 2);
    EXPECT_EQ(status(1), QStringLiteral("Schedule expired."));
    grid().setRow(1);
    grid().setCol(ScheduleGrid::kStatusColumn);
    EXPECT_EQ(grid().CellBackColor(), ScheduleGrid::kExpiredColor);
}

TEST_F(AddScheduleTest, FullTableShowsTheMessageAndAsksNothing)
{
    addEntries(64);
    ASSERT_EQ(grid().Rows(), 65);
    const int calls = setScheduleCalls();
    setStart(clock.localNow().addDays(2));
    pressAdd();
    EXPECT_EQ(alerts, QStringList{QStringLiteral("\r\nTotal schedules: 64\r\n\r\nSelect one and press \"Delete\" to add new.\r\n")});
    EXPECT_EQ(setScheduleCalls(), calls);
    EXPECT_EQ(files().size(), 64);
    EXPECT_TRUE(panel().CommandAddSchedule.isEnabled());
}

// A window closed while the instrument records leaves the recording in its memory: without
// an import there would be no file of it, and the panel says so instead of adding it.
TEST_F(AddScheduleTest, ClosingTheWindowWhileRecordingIsAddedOnlyWithTheImport)
{
    chooseSerial(1);
    setStart(clock.localNow().addDays(2));
    panel().CheckAfterSaving.setChecked(true);
    ASSERT_FALSE(panel().CheckSavingOnFile.isChecked());
    panel().CheckImportTraceFile.setChecked(false);
    const int calls = setScheduleCalls();
    pressAdd();
    EXPECT_EQ(alerts, QStringList{QStringLiteral("\r\nSchedule not added: closing the window while recording needs the "
                                                 "recording on the instrument alone, with its traces imported.\r\n")});
    EXPECT_TRUE(isRed(panel().CheckAfterSaving));
    EXPECT_EQ(setScheduleCalls(), calls);
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(grid().Rows(), 1);

    panel().CheckImportTraceFile.setChecked(true);
    pressAdd();
    EXPECT_FALSE(isRed(panel().CheckAfterSaving));
    ASSERT_EQ(grid().Rows(), 2);
    EXPECT_EQ(port.schedules()[0].flags, 0x34162u);
    EXPECT_EQ(alerts.size(), 1);
}

// Two runs of one instrument from the same second would share its window and the bridge would
// go on with one of them: the second is refused at "Add", naming the entry it meets. Another
// instrument at that second, or the same one a second later, is added.
TEST_F(AddScheduleTest, ASecondEntryOfTheSameInstrumentAndSecondIsRefusedNamingTheFirst)
{
    const QDateTime start = clock.localNow().addDays(1);
    chooseSerial(1);
    setStart(start);
    pressAdd();
    ASSERT_EQ(grid().Rows(), 2);
    const QString firstId = port.schedules()[0].id();
    const int calls = setScheduleCalls();

    chooseSerial(1);
    setStart(start);
    pressAdd();

    EXPECT_EQ(alerts, QStringList{QStringLiteral("\r\nSchedule not added: entry #1 (") + firstId +
                                  QStringLiteral(") already records ZV000101 from ") +
                                  start.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QStringLiteral(".\r\n")});
    EXPECT_TRUE(isRed(panel().ComboSerialNumber));
    EXPECT_TRUE(isRed(panel().TextStartSecond));
    EXPECT_EQ(setScheduleCalls(), calls);
    EXPECT_EQ(grid().Rows(), 2);
    EXPECT_EQ(files().size(), 1);

    chooseSerial(2);
    setStart(start);
    pressAdd();
    chooseSerial(1);
    setStart(start.addSecs(1));
    pressAdd();
    EXPECT_EQ(grid().Rows(), 4);
    EXPECT_EQ(alerts.size(), 1);
}

TEST_F(AddScheduleTest, AddsWithinOneSecondGetFilesOneSecondApart)
{
    addEntries(2);
    EXPECT_EQ(files(), (QStringList{QStringLiteral("Schedule 2014-03-05 09.07.03.schedule"),
                           QStringLiteral("Schedule 2014-03-05 09.07.04.schedule")}));
}

TEST_F(AddScheduleTest, FailedSaveLeavesNoTraceAndShowsWhy)
{
    // A folder below a regular file cannot be written, whoever runs the test.
    const QString blocker = harness.temp.path() + QStringLiteral("/file");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    folderPath = blocker + QStringLiteral("/Schedules/");

    addEntries(1);
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_EQ(grid().Rows(), 1);
    EXPECT_EQ(bridgeScheduler.scheduleCount(), 0u);
    EXPECT_EQ(port.schedules()[0].timerId, -1);
    EXPECT_FALSE(form().CommandDelete.isEnabled());
}

}  // namespace
